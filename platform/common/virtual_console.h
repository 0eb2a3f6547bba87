#pragma once
// A console screen buffer kept in memory: what a Windows console of the set size would hold
// after the program's output. Each system's painter shows it: on a terminal with escape
// sequences, on a Windows console as a block of cells.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class VirtualConsole {
  public:
    // A new console window's size, until "mode con" sets another.
    VirtualConsole() : VirtualConsole(80, 25) {}
    VirtualConsole(int columns, int rows);

    // "mode con": a new size, and a blank buffer.
    void Resize(int columns, int rows);
    // "cls": a blank buffer, the cursor at the top left.
    void Clear();
    // Text as the console shows it: it wraps at the right edge and scrolls at the bottom;
    // carriage return and line feed move the cursor. Every other byte takes one cell, drawn by
    // the show's rule for a cell (cell_character.h): a frame keeps its 80 columns.
    void Write(std::string_view text);

    int columns() const { return columns_; }
    int rows() const { return static_cast<int>(cells_.size()); }
    const std::string& Row(int row) const { return cells_[static_cast<size_t>(row)]; }

    // The text from the top of the buffer to the cursor, lines without their trailing blanks,
    // each ended by a line feed except the cursor's own.
    std::string TextToCursor() const;

  private:
    void NewLine();

    int columns_;
    std::vector<std::string> cells_;
    int row_ = 0;
    int column_ = 0;
    bool wrap_pending_ = false;
};

}  // namespace platform
