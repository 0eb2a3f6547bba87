#pragma once
// A console screen buffer kept in memory: what a Windows console of the set size would hold
// after the program's output. Each system's painter shows it: on a terminal with escape
// sequences, on a Windows console as a block of cells.

#include <string>
#include <string_view>
#include <vector>

#include "cell_colour.h"

namespace platform {

class VirtualConsole {
  public:
    // A new console window's size, until "mode con" sets another.
    VirtualConsole() : VirtualConsole(80, 25) {}
    VirtualConsole(int columns, int rows);

    // "mode con": a new size, and a blank buffer.
    void Resize(int columns, int rows);
    // "cls": a blank buffer in the console's colours, the cursor at the top left; cells colours
    // given before it no longer apply.
    void Clear();
    // Colours for the cells written from now until the next clear: the cell at row r and column
    // c takes the colour at (r * columns + c) * 3 of `rgb` (red, green, blue), read as it is
    // written, when r < rows and c < columns; any other cell, the console's colour. Null: none.
    void ColourCells(const unsigned char* rgb, int columns, int rows);
    // Text as the console shows it: it wraps at the right edge and scrolls at the bottom;
    // carriage return and line feed move the cursor. Every other byte takes one cell, drawn by
    // the show's rule for a cell (cell_character.h): a frame keeps its 80 columns.
    void Write(std::string_view text);

    int columns() const { return columns_; }
    int rows() const { return static_cast<int>(cells_.size()); }
    const std::string& Row(int row) const { return cells_[static_cast<size_t>(row)]; }
    const std::vector<CellColour>& RowColours(int row) const {
        return colours_[static_cast<size_t>(row)];
    }

    // The text from the top of the buffer to the cursor, lines without their trailing blanks,
    // each ended by a line feed except the cursor's own.
    std::string TextToCursor() const;

  private:
    void NewLine();

    int columns_;
    std::vector<std::string> cells_;
    std::vector<std::vector<CellColour>> colours_;
    const unsigned char* pen_ = nullptr;
    int pen_columns_ = 0;
    int pen_rows_ = 0;
    int row_ = 0;
    int column_ = 0;
    bool wrap_pending_ = false;
};

}  // namespace platform
