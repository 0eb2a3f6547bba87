#include "pacing.h"

#include <thread>

#include "platform/api.h"

namespace platform::pacing {
namespace {

using Clock = std::chrono::steady_clock;

// The music plays on while the pictures are held up (a busy machine, a slow terminal), so the
// pictures catch up afterwards. Further behind than this, the process was stopped (Ctrl-Z, and
// the music stopped with it): the timeline starts again from now rather than rushing.
constexpr auto kMaxLag = std::chrono::seconds(2);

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
    // The console set-up before the show takes its time, but the timeline starts with the first
    // frame, when the music has just been started: pictures and music begin together, and no
    // picture hurries to make up for the time the start took.
    if (!started) {
        std::this_thread::sleep_for(duration);
        return;
    }
    Advance(duration);
    std::this_thread::sleep_until(timeline);
}

}  // namespace platform::pacing

void Sleep(DWORD milliseconds) {
    platform::pacing::PauseFor(std::chrono::milliseconds(milliseconds));
}
