#pragma once
// The platform interface the show is written against: the Windows calls it makes
// (resources, files, the multimedia command interface, process information), the command
// interpreter and the pause between frames. The build picks the half for the target system: on
// Windows the real calls, elsewhere this layer's own stand-ins with the same names and behaviour.

#include <platform/system_api.h>

#include <cstdint>

namespace platform {

// Runs one of the show's console commands: "mode con cols=80 lines=30", "color 0F", "cls" or
// "pause". Returns the interpreter's exit code. "cls" keeps the show's time on both systems: it
// waits until the next frame is due on the show's one timeline, and the next frame then replaces
// the picture without the screen going blank in between.
int system(const char* command);

// The colours of the frame the show writes next, from the console's top left after a "cls": red,
// green and blue bytes a cell, row by row, `columns` x `rows` cells, read as the cells are
// written; null for the console's own colours. They colour the cells written until the next "cls".
// A console draws each in the nearest colour it has; a stream that is not a console has none.
void ColourCells(const unsigned char* colours, int columns, int rows);

// The pause after a frame has been written: `milliseconds`; none until the show's first frame
// has been shown (it comes at once, or with the first sound), and none when the music has
// already passed the frame and it will not be shown. While the show plays in a terminal or a
// console window, the pause and the clear answer the viewer's keys.
void Sleep(DWORD milliseconds);

// The frame the show goes on with after frame `frame` (counting from 0): the next one, unless
// the viewer's keys have moved the show (back, ahead, to its start); -1 once the viewer has ended
// it.
std::int64_t FrameAfter(std::int64_t frame);

// The show's pictures keep time with the track that `device` (opened and playing) plays: while
// it is heard, each frame is shown at its moment in the music. Without one, or once it has ended,
// they keep time by the clock.
void KeepTimeWith(MCIDEVICEID device);

// The show's own temporary file at `path` (empty: none any more): should the user interrupt the
// program (Ctrl-C, Ctrl-Break, closing the console window, a terminating signal), the playback
// device is closed and the file removed before the program ends with the status of an
// interrupted program.
void RemoveOnInterrupt(const char* path);

}  // namespace platform
