#pragma once
// The pacing every system shares, over the clock, the wait and the music its half supplies
// (frame_clock.h): the wait for each frame's moment on the show's timeline. The pause after a
// frame is the platform interface's Sleep.

namespace platform::frame_clock {

// Holds the thread until the frame written since the last one is due on the show's timeline.
// True: show it now. False: the music is already past it, and it is not shown at all.
bool WaitForNextFrame();

}  // namespace platform::frame_clock
