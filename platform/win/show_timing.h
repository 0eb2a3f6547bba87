#pragma once
// What the Windows clock holds for the length of the show.

namespace platform::frame_clock {

// Gives back the finer timer resolution taken for the show's waits, where one was taken.
void EndShowTiming();

}  // namespace platform::frame_clock
