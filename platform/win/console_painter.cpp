/*
 * Paint builds the whole window as an array of cells, lays the console's rows and colours into it
 * and writes it out, then keeps the cells, the window and the placement. Note draws from what
 * Paint kept, so before a first Paint it does nothing. It writes on a copy, so the picture stays
 * unmarked and a later note replaces an earlier one.
 */
#include "console_painter.h"

#include <algorithm>
#include <cstring>

#include "console_cells.h"
#include "console_placement.h"

namespace platform {

void ConsolePainter::Paint(HANDLE screen, const VirtualConsole& console) {
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!GetConsoleScreenBufferInfo(screen, &info)) return;
    const SMALL_RECT window = info.srWindow;
    const int width = window.Right - window.Left + 1;
    const int height = window.Bottom - window.Top + 1;
    if (width <= 0 || height <= 0) return;

    // The whole window in one write (in bands where the console refuses a block so large): the
    // blanks around the picture too, so that a window that changed size shows no remains of an
    // earlier place.
    CHAR_INFO blank = {};
    blank.Char.AsciiChar = ' ';
    blank.Attributes = info.wAttributes;
    cells_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), blank);
    const ConsolePlacement place = PlaceConsole(console.columns(), console.rows(), width, height);
    for (int r = 0; r < place.rows; ++r) {
        const std::string& row = console.Row(r);
        CHAR_INFO* out = &cells_[static_cast<size_t>(place.top + r) * static_cast<size_t>(width) +
                                 static_cast<size_t>(place.left)];
        const std::vector<CellColour>& colours = console.RowColours(r);
        for (int c = 0; c < place.columns; ++c) {
            out[c].Char.AsciiChar = row[static_cast<size_t>(c)];
            const CellColour colour = colours[static_cast<size_t>(c)];
            if (colour != kConsoleColour) {
                // The high four bits are the background, the low four the text: attributes 0x1F
                // with nearest colour 12 give 0x10 | 0x0C = 0x1C.
                out[c].Attributes =
                    static_cast<WORD>((info.wAttributes & 0xF0) | NearestConsoleColour(colour));
            }
        }
    }
    WriteCells(screen, cells_, width, window, CellText::kCodePage);
    window_ = window;
    place_ = place;
}

void ConsolePainter::Note(HANDLE screen, const std::string& text) {
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    // All four edges are compared, so a window that has only scrolled counts as changed too: the
    // kept region is no longer what the user sees.
    if (cells_.empty() || !GetConsoleScreenBufferInfo(screen, &info) ||
        std::memcmp(&info.srWindow, &window_, sizeof window_) != 0) {
        return;
    }
    const int width = window_.Right - window_.Left + 1;
    const int height = window_.Bottom - window_.Top + 1;
    const int used = std::min(static_cast<int>(text.size()), width);
    noted_ = cells_;
    const int row = place_.top + place_.rows;
    if (used > 0 && row < height) {
        // 22 characters under 80 columns from column 0 start at (80 - 22) / 2 = 29. Under 10
        // columns the sum is -6, held to 0.
        const int column = std::clamp(place_.left + (place_.columns - used) / 2, 0, width - used);
        CHAR_INFO* out = &noted_[static_cast<size_t>(row) * static_cast<size_t>(width) +
                                 static_cast<size_t>(column)];
        for (int c = 0; c < used; ++c) out[c].Char.AsciiChar = text[static_cast<size_t>(c)];
    }
    WriteCells(screen, noted_, width, window_, CellText::kCodePage);
}

}  // namespace platform
