/*
 * Keeps a grid of characters and a parallel grid of colours, with a cursor that Write moves
 * through both. Resize sets the row count and leaves the filling to Clear, which also resets
 * cursor and pen. Scrolling replaces rows in both grids together, so their sizes stay equal.
 */
#include "virtual_console.h"

#include <algorithm>

#include "cell_character.h"

namespace platform {

VirtualConsole::VirtualConsole(int columns, int rows) {
    Resize(columns, rows);
}

void VirtualConsole::Resize(int columns, int rows) {
    // At least one column and one row remain, so the cursor's cell at 0, 0 exists even for a size
    // of zero or less.
    columns_ = std::max(columns, 1);
    cells_.assign(static_cast<size_t>(std::max(rows, 1)), std::string());
    colours_.assign(cells_.size(), {});
    Clear();
}

void VirtualConsole::Clear() {
    for (std::string& row : cells_) row.assign(static_cast<size_t>(columns_), ' ');
    for (auto& row : colours_) row.assign(static_cast<size_t>(columns_), kConsoleColour);
    pen_ = nullptr;
    row_ = 0;
    column_ = 0;
    wrap_pending_ = false;
}

void VirtualConsole::NewLine() {
    column_ = 0;
    wrap_pending_ = false;
    if (row_ + 1 < rows()) {
        ++row_;
        return;
    }
    cells_.erase(cells_.begin());
    cells_.emplace_back(static_cast<size_t>(columns_), ' ');
    colours_.erase(colours_.begin());
    colours_.emplace_back(static_cast<size_t>(columns_), kConsoleColour);
}

void VirtualConsole::ColourCells(const unsigned char* rgb, int columns, int rows) {
    // Only the pointer is kept: the bytes must stay valid while Write may read them, until Clear
    // or another call replaces it.
    pen_ = rgb;
    pen_columns_ = columns;
    pen_rows_ = rows;
}

void VirtualConsole::Write(std::string_view text) {
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (byte) {
            case '\n':
                NewLine();
                continue;
            case '\r':
                column_ = 0;
                wrap_pending_ = false;
                continue;
            default:
                break;
        }
        // The wrap waits for the next printed byte, so 80 characters and a line feed in 80 columns
        // advance one row, not two.
        if (wrap_pending_) NewLine();
        cells_[static_cast<size_t>(row_)][static_cast<size_t>(column_)] =
            show_format::CellCharacter(byte);
        colours_[static_cast<size_t>(row_)][static_cast<size_t>(column_)] =
            pen_ != nullptr && row_ < pen_rows_ && column_ < pen_columns_
                ? RgbColour(pen_ + (static_cast<size_t>(row_) * static_cast<size_t>(pen_columns_) +
                                    static_cast<size_t>(column_)) *
                                       3)
                : kConsoleColour;
        if (column_ + 1 < columns_) {
            ++column_;
        } else {
            wrap_pending_ = true;
        }
    }
}

std::string VirtualConsole::TextToCursor() const {
    std::string text;
    for (int r = 0; r <= row_; ++r) {
        const std::string& row = cells_[static_cast<size_t>(r)];
        if (r < row_) {
            // A blank row gives npos, and npos + 1 is 0, so nothing is appended.
            text.append(row, 0, row.find_last_not_of(' ') + 1);
            text += '\n';
        } else {
            // With a wrap pending, column_ still names the last cell, already written.
            const int end = wrap_pending_ ? columns_ : column_;
            text.append(row, 0, static_cast<size_t>(end));
        }
    }
    return text;
}

}  // namespace platform
