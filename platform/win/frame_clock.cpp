// The show's clock and wait on Windows. Sleep and the default wait are only as fine as the
// system's timer tick, 15.6 ms unless a program asks for better, which would put each frame up
// to a tick late. A high-resolution waitable timer (Windows 10 and later) is accurate to about a
// millisecond; where there is none, the timer resolution is raised to 1 ms for the show and given
// back at its end.

#include "frame_clock.h"

#include "platform/api.h"
#include "show_timing.h"

namespace platform::frame_clock {
namespace {

// Not in every toolchain's headers; the value is the system's.
constexpr DWORD kHighResolutionTimer = 0x00000002;

using CreateWaitableTimerExWFunction = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD,
                                                       DWORD);

HANDLE timer = nullptr;
bool raised_resolution = false;

// Looked up rather than imported, so that the program still starts on systems without it.
HANDLE CreateHighResolutionTimer() {
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr) return nullptr;
    const auto create = reinterpret_cast<CreateWaitableTimerExWFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "CreateWaitableTimerExW")));
    if (create == nullptr) return nullptr;
    return create(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
}

HANDLE Timer() {
    if (timer != nullptr) return timer;
    timer = CreateHighResolutionTimer();
    if (timer == nullptr) {
        timer = CreateWaitableTimerA(nullptr, TRUE, nullptr);
        raised_resolution = timeBeginPeriod(1) == TIMERR_NOERROR;
    }
    return timer;
}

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
    const HANDLE t = Timer();
    LARGE_INTEGER relative;
    relative.QuadPart = -(left.count() / 100);  // in units of 100 ns; negative: from now
    if (t != nullptr && SetWaitableTimer(t, &relative, 0, nullptr, nullptr, FALSE)) {
        WaitForSingleObject(t, INFINITE);
    } else {
        ::Sleep(static_cast<DWORD>(left.count() / 1'000'000));
    }
}

void EndShowTiming() {
    if (raised_resolution) timeEndPeriod(1);
    raised_resolution = false;
}

}  // namespace platform::frame_clock
