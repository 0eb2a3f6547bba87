#pragma once
// What each platform half supplies to the show's timeline: its monotonic clock and a wait that
// is accurate to about a millisecond.

#include "frame_timeline.h"

namespace platform::frame_clock {

FrameTimeline::Ticks Now();

// Holds the thread until `due`; returns at once when it has passed.
void WaitUntil(FrameTimeline::Ticks due);

// Holds the thread until the show's next frame is due.
inline void WaitForNextFrame() {
    WaitUntil(ShowTimeline().NextDue(Now()));
}

}  // namespace platform::frame_clock
