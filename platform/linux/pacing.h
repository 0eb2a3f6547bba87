#pragma once
// The show's clock. Pauses and the command interpreter's running time are laid on one timeline,
// so that the small overshoot of every sleep does not add up over thousands of frames.

#include <chrono>

namespace platform::pacing {

// Holds the thread for at least `duration` and advances the timeline by it. The first pause (the
// one after the first frame) starts the timeline.
void PauseFor(std::chrono::microseconds duration);

// Advances the timeline by `duration` and holds the thread until the timeline's point,
// absorbing whatever the thread overshot or spent since the last point. Before the timeline has
// started, simply holds the thread for `duration`.
void HoldFor(std::chrono::microseconds duration);

}  // namespace platform::pacing
