#pragma once
// What each platform half supplies to the show's timeline: its monotonic clock, a wait that is
// accurate to about a millisecond, and the music as the listener hears it. With them, the
// shared part paces the frames.

#include "frame_timeline.h"

namespace platform::frame_clock {

FrameTimeline::Ticks Now();

// Holds the thread until `due`; returns at once when it has passed.
void WaitUntil(FrameTimeline::Ticks due);

// The music of the show as heard now: none, not heard yet, or how far into the track it is.
FrameTimeline::Music MusicNow();

}  // namespace platform::frame_clock
