// The cell drawer: a terminal's glyphs as the text renderer has them, block elements that tile,
// cells in their places and colours, and the fault of a missing font.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cell_grid.h"
#include "glyph_table.h"
#include "show_format.h"

namespace {

using celldraw::CellFont;
using celldraw::FontSize;
using show_format::kCellHeight;
using show_format::kCellWidth;

const CellFont& Terminal() {
    static const CellFont font(celldraw::kFontPath, kCellWidth, kCellHeight, FontSize::kTerminal);
    return font;
}

// The benchmarks judge every tool's text in the glyphs the renderer chose ours by.
TEST(CellFont, TerminalGlyphsAreTheRenderersGlyphTable) {
    for (char c = textrender::kFirstGlyph; c < textrender::kFirstGlyph + textrender::kGlyphCount;
         ++c) {
        const uint8_t* glyph = Terminal().Glyph(char32_t(c));
        const uint8_t* table = textrender::kGlyphCoverage[c - textrender::kFirstGlyph];
        EXPECT_EQ(std::vector<uint8_t>(glyph, glyph + textrender::kGlyphPixels),
                  std::vector<uint8_t>(table, table + textrender::kGlyphPixels))
            << "'" << c << "'";
    }
}

struct Block {
    char32_t c;
    const char* name;
    int x0, x1, y0, y1;  // the inked part in eighths of the cell; a second part in x2.. if any
    int x2 = 0, x3 = 0, y2 = 0, y3 = 0;
};

// Each pixel of a block element fully inked inside its part and blank outside, in a terminal's
// cell and in a video's cell twice as large.
TEST(CellFont, BlockElementsFillExactlyTheirPartOfTheCell) {
    const Block blocks[] = {{U'\u2580', "upper half", 0, 8, 0, 4},
                            {U'\u2584', "lower half", 0, 8, 4, 8},
                            {U'\u2588', "full block", 0, 8, 0, 8},
                            {U'\u2582', "lower quarter", 0, 8, 6, 8},
                            {U'\u258E', "left quarter", 0, 2, 0, 8},
                            {U'\u2590', "right half", 4, 8, 0, 8},
                            {U'\u2594', "upper eighth", 0, 8, 0, 1},
                            {U'\u2596', "lower left quadrant", 0, 4, 4, 8},
                            {U'\u259A', "upper left and lower right", 0, 4, 0, 4, 4, 8, 4, 8}};
    const CellFont video(celldraw::kFontPath, 2 * kCellWidth, 2 * kCellHeight);
    for (const CellFont* font : {&Terminal(), &video}) {
        const int w = font->cell_width(), h = font->cell_height();
        for (const Block& b : blocks) {
            const uint8_t* glyph = font->Glyph(b.c);
            int wrong = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const auto in = [&](int x0, int x1, int y0, int y1) {
                        return x * 8 >= x0 * w && x * 8 < x1 * w && y * 8 >= y0 * h &&
                               y * 8 < y1 * h;
                    };
                    const bool inked = in(b.x0, b.x1, b.y0, b.y1) || in(b.x2, b.x3, b.y2, b.y3);
                    wrong += glyph[y * w + x] != (inked ? 255 : 0);
                }
            }
            EXPECT_EQ(wrong, 0) << b.name << " in a " << w << "x" << h << " cell";
        }
    }
}

// Each cell in its place, its glyph mixing its paper with its ink; a control character blank.
TEST(CellGrid, DrawsEachCellInItsPlaceAndColours) {
    const celldraw::Rgb red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255};
    const celldraw::CellGrid grid{3,
                                  2,
                                  U"\u2588 \u2580\u2584\x07" U"A",
                                  {red, red, white, red, red, red},
                                  {blue, blue, blue, blue, blue, blue}};
    const std::vector<uint8_t> rgb = celldraw::DrawColours(Terminal(), grid);
    const int width = 3 * kCellWidth;
    ASSERT_EQ(rgb.size(), size_t(width) * 2 * kCellHeight * 3);
    const auto pixel = [&](int cell, int x, int y) {
        const size_t at = (size_t(cell / 3 * kCellHeight + y) * width + cell % 3 * kCellWidth + x);
        return celldraw::Rgb{rgb[3 * at], rgb[3 * at + 1], rgb[3 * at + 2]};
    };
    EXPECT_EQ(pixel(0, 3, 8), red) << "a full block, all ink";
    EXPECT_EQ(pixel(1, 3, 8), blue) << "a space, all paper";
    EXPECT_EQ(pixel(2, 3, 2), white) << "an upper half's ink";
    EXPECT_EQ(pixel(2, 3, 13), blue) << "and its paper";
    EXPECT_EQ(pixel(3, 3, 2), blue) << "a lower half, the next row's first cell";
    EXPECT_EQ(pixel(3, 3, 13), red);
    EXPECT_EQ(pixel(4, 3, 8), blue) << "a control character, blank";
    // 'A': its partly inked pixels between paper and ink, none of them green.
    int mixed = 0;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            const celldraw::Rgb p = pixel(5, x, y);
            EXPECT_EQ(p.g, 0);
            EXPECT_EQ(p.r + p.b, 255);
            mixed += p.r > 0 && p.b > 0;
        }
    }
    EXPECT_GT(mixed, 0) << "an 'A' with anti-aliased edges";
}

TEST(CellFont, MissingFontNamed) {
    try {
        CellFont font("/nowhere/DejaVuSansMono.ttf", kCellWidth, kCellHeight);
        FAIL() << "no fault";
    } catch (const std::runtime_error& fault) {
        EXPECT_NE(std::string(fault.what()).find("/nowhere/DejaVuSansMono.ttf"), std::string::npos);
    }
}

}  // namespace
