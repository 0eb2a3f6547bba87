#pragma once
// What each platform half supplies to the show's timeline: its monotonic clock, a wait that is
// accurate to about a millisecond, and the music as the listener hears it, which it can also
// move to another position. With them, the shared part paces the frames.

#include "frame_timeline.h"

namespace platform::frame_clock {

FrameTimeline::Ticks Now();

// Holds the thread until `due`; returns at once when it has passed.
void WaitUntil(FrameTimeline::Ticks due);

// The music of the show as heard now: none, not heard yet, or how far into the track it is.
FrameTimeline::Music MusicNow();

// Makes the music go on from `position` in the track, as soon as the output allows: what is
// queued is dropped. Until it is heard from there, MusicNow tells it is not heard yet; music that
// cannot go on from there is no longer the show's clock.
void BringMusicTo(FrameTimeline::Ticks position);

}  // namespace platform::frame_clock
