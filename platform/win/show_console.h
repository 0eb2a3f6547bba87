#pragma once
// The console while the show plays. The frames are drawn in place: each one replaces the last
// without the console being cleared to blanks in between, and reaches the console in one write
// at its time on the show's timeline.

namespace platform::show_console {

// Before the first console command: the cursor hidden, the output held until a frame is due.
void Prepare();

// "cls": waits until the frame is due, shows it, and makes the next output replace it.
void PresentFrame();

// Before the pause at the end: the console as it was found, with whatever followed the last
// frame (the closing message) on a clear screen.
void Restore();

// When the user interrupts the show (on the system's handler thread): the cursor and the
// console's mode as they were found.
void RestoreAfterInterrupt();

}  // namespace platform::show_console
