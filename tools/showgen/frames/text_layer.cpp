/*
 * Collects characters in one grid and keep-clear flags in another, both indexed by row * kColumns
 * + col, then lays them over a finished frame. Put and PutBlock reserve a margin around the words
 * and write through Set, which drops cells off the screen. Over comes last, as it changes only the
 * string it is given.
 */
#include "frames/text_layer.h"

#include <algorithm>

namespace showgen {
namespace {

using show_format::kColumns;
using show_format::kRows;

}  // namespace

void TextLayer::Set(int col, int row, char c) {
    // Without this test column -1 would land in the last cell of the row above.
    if (col < 0 || col >= kColumns || row < 0 || row >= kRows) return;
    chars_[size_t(row * kColumns + col)] = c;
    reserved_[size_t(row * kColumns + col)] = true;
    any_ = true;
}

void TextLayer::Reserve(int col0, int row0, int col1, int row1) {
    for (int row = std::max(row0, 0); row < std::min(row1, kRows); ++row) {
        for (int col = std::max(col0, 0); col < std::min(col1, kColumns); ++col) {
            reserved_[size_t(row * kColumns + col)] = true;
        }
    }
    any_ = true;
}

void TextLayer::Put(int col, int row, std::string_view text) {
    // The end column is excluded, so "ABC" at column 10 keeps columns 9 to 13 clear.
    Reserve(col - 1, row, col + int(text.size()) + 1, row + 1);
    for (size_t i = 0; i < text.size(); ++i) Set(col + int(i), row, text[i]);
}

void TextLayer::PutCentred(int row, std::string_view text) {
    Put((kColumns - int(text.size())) / 2, row, text);
}

int TextLayer::BlockWidth(std::string_view text, const BlockStyle& style) {
    int width = 0;
    for (char c : text) width += GlyphWidth(style.face, c) * style.pixel_w + style.gap;
    // Each letter added a gap, so the one after the last comes off; empty text has none to take
    // off.
    return text.empty() ? 0 : width - style.gap;
}

int TextLayer::BlockHeight(const BlockStyle& style) {
    int height = 0;
    for (int rows : style.rows) height += rows;
    return height;
}

int TextLayer::PutBlock(std::string_view text, int top_row, const BlockStyle& style) {
    const int width = BlockWidth(text, style);
    const int left = (kColumns - width) / 2;
    // Clears two columns to the left and three to the right, one row above and two below.
    Reserve(left - 2, top_row - 1, left + width + 3, top_row + BlockHeight(style) + 2);
    std::array<bool, kCells> ink{};
    int x = left;
    for (char c : text) {
        const int glyph_w = GlyphWidth(style.face, c);
        int row = top_row;
        for (int py = 0; py < kGlyphHeight; ++py) {
            // `row` runs on through the whole letter, so row counts of {1, 2, 2, 1, 2, 2, 1} make
            // it eleven rows high.
            for (int dy = 0; dy < style.rows[size_t(py)]; ++dy, ++row) {
                for (int px = 0; px < glyph_w; ++px) {
                    if (!GlyphPixel(style.face, c, px, py)) continue;
                    for (int dx = 0; dx < style.pixel_w; ++dx) {
                        const int col = x + px * style.pixel_w + dx;
                        if (col >= 0 && col < kColumns && row >= 0 && row < kRows)
                            ink[size_t(row * kColumns + col)] = true;
                    }
                }
            }
        }
        x += glyph_w * style.pixel_w + style.gap;
    }
    // Ink alone, a clear column between letters: a shadow would fill the gaps and run the
    // letters together.
    for (int cell = 0; cell < kCells; ++cell) {
        if (ink[size_t(cell)]) Set(cell % kColumns, cell / kColumns, '#');
    }
    return width;
}

void TextLayer::Over(std::string& frame) const {
    for (int i = 0; i < kCells; ++i) {
        // A space inside the text is not 0, so it is written like any other character.
        if (chars_[size_t(i)] != 0) {
            frame[size_t(i)] = chars_[size_t(i)];
        } else if (reserved_[size_t(i)]) {
            frame[size_t(i)] = ' ';
        }
    }
}

}  // namespace showgen
