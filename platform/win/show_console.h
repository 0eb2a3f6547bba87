#pragma once
// The console while the show plays. In a console window the show has a screen of its own: what
// the program writes is caught into an in-memory console of the set size, and each frame is put
// on that screen as one block of cells at fixed places, so no window size, console mode or
// wrapping can cut or shift it. The user's own screen is left as it was and comes back for the
// closing message and the prompt. Piped or redirected, the output is a plain stream: each frame,
// then a form feed for each clear.

#include "console_command.h"

namespace platform::show_console {

// Before the first console command: the interrupt handler in place, then the show's screen.
void Prepare();

// A console command other than "cls" or "pause" ("mode", "color"): runs it with the show's
// screen as its console, so the user's own screen keeps its size and colours.
int RunCommand(const char* command, const ConsoleCommand& parsed);

// The colours of the cells written until the next clear (platform::ColourCells): on the show's
// screen, each cell's nearest console colour over the console's background.
void ColourCells(const unsigned char* colours, int columns, int rows);

// "cls": waits until the frame written since the last clear is due on the show's timeline, then
// shows it, or leaves it out when the music has already passed it; the next output replaces it.
void PresentFrame();

// Whether the viewer's keys are to be read from the console's input: the show is on its own
// screen in a console window.
bool TakesKeys();

// Shows "Paused: space to go on" beside the picture where the window has room for it, or takes it
// away.
void ShowPaused(bool paused);

// Before the pause at the end: the user's own screen back, with what the program wrote to
// standard error during the show and what followed the last frame (the closing message) written
// on it.
void Restore();

// When the user interrupts the show (on the system's handler thread, once the main thread has
// been stopped at the interrupt gate): the user's own screen back, with what the program wrote to
// standard error during the show.
void RestoreAfterInterrupt();

}  // namespace platform::show_console
