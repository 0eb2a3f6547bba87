#pragma once
// Turns the console buffer into what a terminal of any size needs to show it: the buffer's rows
// placed as a block (centred, or clipped from the top left when the terminal is smaller), only
// the cells that changed since the last paint (their character or their colour), the whole
// update in one synchronized burst.

#include <string>
#include <vector>

#include "virtual_console.h"

namespace platform {

class TerminalPainter {
  public:
    // `colours` is the SGR sequence of the console's colours.
    void SetColours(std::string colours) {
        colours_ = std::move(colours);
        full_repaint_ = true;
    }
    // Cells in their own colours: in 24-bit colour, or else the nearest of the 256-colour palette.
    void SetTrueColour(bool true_colour) { true_colour_ = true_colour; }
    // The terminal's size; a change repaints the whole screen.
    void SetTerminalSize(int columns, int rows);
    // The next paint sends the whole picture (the terminal's screen was changed by others).
    void RepaintAll() { full_repaint_ = true; }
    // The bytes that bring the terminal up to date with `console`; empty when nothing changed.
    std::string Paint(const VirtualConsole& console);
    // The bytes that show `text` on one line centred below the picture last painted, where the
    // terminal has a row to spare there (a centred picture has as much room above as below, or
    // one row less). What such a line showed before is taken away first; an empty `text` only
    // takes it away.
    std::string Note(const std::string& text);

  private:
    // The SGR sequence that writes in `colour`.
    std::string Pen(CellColour colour) const;

    std::string colours_ = "\x1b[0m";
    int terminal_columns_ = 80;
    int terminal_rows_ = 24;
    bool full_repaint_ = true;
    bool true_colour_ = false;
    std::vector<std::string> shown_;
    std::vector<std::vector<CellColour>> shown_colours_;
    // Where the last line beside the picture is, and how wide; 0 wide: none.
    int note_row_ = 0;
    int note_column_ = 0;
    int note_width_ = 0;
};

}  // namespace platform
