// The show's clock and wait on Linux.

#include <thread>

#include "platform_half.h"

namespace platform::half {

using Clock = std::chrono::steady_clock;

FrameTimeline::Ticks Now() {
    return Clock::now().time_since_epoch();
}

void WaitUntil(FrameTimeline::Ticks due) {
    std::this_thread::sleep_until(
        Clock::time_point(std::chrono::duration_cast<Clock::duration>(due)));
}

}  // namespace platform::half
