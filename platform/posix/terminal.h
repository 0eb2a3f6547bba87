#pragma once
// The console the show draws on. When standard output is a terminal, the program's output is
// kept in a console buffer of the set size and painted on the terminal's alternate screen;
// otherwise it is a plain stream of the frames, with a form feed for every clear.

namespace platform::console {

// "mode con cols=C lines=L": the console's size.
void SetSize(int columns, int rows);
// "color BF": background and foreground as Windows console colour numbers 0 to 15.
void SetColours(int background, int foreground);
// The colours of the cells written until the next clear (platform::ColourCells).
void ColourCells(const unsigned char* colours, int columns, int rows);
// "cls": what was written since the last clear (the frame) is shown, or dropped when `show` is
// false, and the console is cleared.
void Clear(bool show);
// "pause": the prompt, then one key (or one byte, or the end of input).
void Pause();

// Whether the viewer's keys are to be read from standard input: the show is on the terminal's
// screen, in its own input mode (standard input is that terminal).
bool TakesKeys();

// Shows "Paused: space to go on" beside the picture where the terminal has room for it, or takes
// it away; the screen put right first when the terminal changed size or was given back at Ctrl-Z.
void ShowPaused(bool paused);

}  // namespace platform::console
