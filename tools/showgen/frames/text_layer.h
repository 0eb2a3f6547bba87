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

class TextLayer {
  public:
    // Plain text from (col, row); a column either side stays clear.
    void Put(int col, int row, std::string_view text);
    void PutCentred(int row, std::string_view text);

    // Block letters centred on the screen's middle column with their top on `top_row`: glyph
    // pixel column i is `widths[i]` cells wide, every pixel `pixel_h` rows high, `gap` columns
    // between letters, in '#'. Returns the width in columns.
    int PutBlock(std::string_view text, int top_row, const std::array<int, kGlyphWidth>& widths,
                 int pixel_h, int gap);
    static int BlockWidth(std::string_view text, const std::array<int, kGlyphWidth>& widths,
                          int gap);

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

// The title's letters: outer stems two columns wide, seven pixels two rows high each, and two
// clear columns between letters so that they stand apart.
inline constexpr std::array<int, kGlyphWidth> kTitleWidths = {2, 1, 1, 1, 2};
inline constexpr int kTitleGap = 2;

}  // namespace showgen
