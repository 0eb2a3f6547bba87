// The show's clock and wait on Linux, and the pause between frames.

#include "frame_clock.h"

#include <thread>

#include "platform/api.h"

namespace platform::frame_clock {

using Clock = std::chrono::steady_clock;

FrameTimeline::Ticks Now() {
    return Clock::now().time_since_epoch();
}

void WaitUntil(FrameTimeline::Ticks due) {
    std::this_thread::sleep_until(
        Clock::time_point(std::chrono::duration_cast<Clock::duration>(due)));
}

}  // namespace platform::frame_clock

// The pause after a frame: the first one starts the show's timeline, as the first frame is on
// the screen. The console's "cls" then waits for the next frame's time.
void Sleep(DWORD milliseconds) {
    platform::ShowTimeline().Start(platform::frame_clock::Now());
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
