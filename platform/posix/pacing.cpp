#include "pacing.h"

#include <thread>

#include "platform/api.h"

namespace platform::pacing {
namespace {

using Clock = std::chrono::steady_clock;

// Further behind than this (the process was stopped, say), the timeline starts again from now
// rather than rushing to catch up.
constexpr auto kMaxLag = std::chrono::milliseconds(250);

Clock::time_point timeline;
bool started = false;

void Advance(std::chrono::microseconds duration) {
    const Clock::time_point now = Clock::now();
    if (!started || now - timeline > kMaxLag || timeline > now + kMaxLag) {
        timeline = now;
        started = true;
    }
    timeline += duration;
}

}  // namespace

void PauseFor(std::chrono::microseconds duration) {
    Advance(duration);
    std::this_thread::sleep_for(duration);
}

void HoldFor(std::chrono::microseconds duration) {
    Advance(duration);
    std::this_thread::sleep_until(timeline);
}

}  // namespace platform::pacing

void Sleep(DWORD milliseconds) {
    platform::pacing::PauseFor(std::chrono::milliseconds(milliseconds));
}
