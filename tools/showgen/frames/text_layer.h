// Words laid over a frame as characters, after the picture has been turned into text, so they
// stay crisp: titles and digits in block letters, credits in plain text. Cells around the words
// are kept clear of the picture, so nothing is ever drawn over them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "block_font.h"
#include "show_format.h"

namespace showgen {

// How block letters are laid: the face, the columns of each glyph pixel, the rows of each
// glyph row, and the clear columns between letters.
struct BlockStyle {
    Face face;
    int pixel_w;
    std::array<int, kGlyphHeight> rows;
    int gap;
};

class TextLayer {
  public:
    // Plain text from (col, row); a column either side stays clear.
    void Put(int col, int row, std::string_view text);
    void PutCentred(int row, std::string_view text);

    // Block letters in '#' centred on the screen's middle column with their top on `top_row`.
    // Returns the width in columns.
    int PutBlock(std::string_view text, int top_row, const BlockStyle& style);
    static int BlockWidth(std::string_view text, const BlockStyle& style);
    static int BlockHeight(const BlockStyle& style);

    // Keeps the picture out of a rectangle of cells (col1 and row1 excluded).
    void Reserve(int col0, int row0, int col1, int row1);

    // Lays the words over a rendered frame of show_format::kFrameCharacters characters.
    void Over(std::string& frame) const;
    bool Empty() const { return !any_; }

  private:
    void Set(int col, int row, char c);
    static constexpr int kCells = show_format::kFrameCharacters;
    std::array<char, kCells> chars_{};  // 0 where the picture shows
    std::array<bool, kCells> reserved_{};
    bool any_ = false;
};

// The titles' letters, bold, three clear columns apart, wider than any gap inside a letter, so
// that they stand apart. Eleven rows
// high: the rows between the level strokes are stretched, so that the level strokes stay one row
// thick, as heavy as the two-column upright ones.
inline constexpr BlockStyle kTitleLetters = {Face::kBold, 1, {1, 2, 2, 1, 2, 2, 1}, 3};

}  // namespace showgen
