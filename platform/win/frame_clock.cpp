// The show's clock and wait on Windows. Sleep and the default wait are only as fine as the
// system's timer tick, 15.6 ms unless a program asks for better, which would put each frame up
// to a tick late: the wait uses the timer of wait_timer.h instead.

#include "platform/api.h"
#include "platform_half.h"
#include "wait_timer.h"

namespace platform::half {
namespace {

std::int64_t Frequency() {
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return frequency;
}

}  // namespace

FrameTimeline::Ticks Now() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    const std::int64_t f = Frequency();
    return FrameTimeline::Ticks(count.QuadPart / f * 1'000'000'000 +
                                count.QuadPart % f * 1'000'000'000 / f);
}

void WaitUntil(FrameTimeline::Ticks due) {
    const FrameTimeline::Ticks left = due - Now();
    if (left <= FrameTimeline::Ticks::zero()) return;
    const HANDLE t = WaitTimer();
    LARGE_INTEGER relative;
    relative.QuadPart = -(left.count() / 100);  // in units of 100 ns; negative: from now
    if (t != nullptr && SetWaitableTimer(t, &relative, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(t, INFINITE);
    } else {
        ::Sleep(static_cast<DWORD>(left.count() / 1'000'000));
    }
}

}  // namespace platform::half
