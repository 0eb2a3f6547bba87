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

}  // namespace platform::console
