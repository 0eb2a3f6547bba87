#include "text_render.h"

#include <gtest/gtest.h>

#include <string>

#include "glyph_table.h"

namespace {

using show_format::kCellHeight;
using show_format::kCellWidth;
using textrender::GreyImage;
using textrender::RenderFrame;

// The ink of `character` in the columns [x0, x1) of its cell.
int Ink(char character, int x0 = 0, int x1 = kCellWidth) {
    const uint8_t* glyph = textrender::kGlyphCoverage[character - textrender::kFirstGlyph];
    int ink = 0;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = x0; x < x1; ++x) ink += glyph[y * kCellWidth + x];
    }
    return ink;
}

// A black picture with white in the pixels [x0, x1) x [y0, y1) of cell (column, row).
GreyImage LitCell(int column, int row, int x0, int y0, int x1, int y1) {
    GreyImage picture;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            picture.at(column * kCellWidth + x, row * kCellHeight + y) = 255;
    }
    return picture;
}

char CellOf(const std::string& text, int column, int row) {
    return text[size_t(row * show_format::kColumns + column)];
}

GreyImage Busy() {
    GreyImage picture;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.at(x, y) = uint8_t((x * x / 7 + y * 3 + (x ^ y)) % 256);
        }
    }
    return picture;
}

TEST(TextRender, BlackGivesSpaces) {
    EXPECT_EQ(RenderFrame(GreyImage{}), std::string(show_format::kFrameCharacters, ' '));
}

TEST(TextRender, CellLitOnItsLeftHalfGetsACharacterHeavierOnTheLeft) {
    const char c = CellOf(RenderFrame(LitCell(40, 15, 0, 0, kCellWidth / 2, kCellHeight)), 40, 15);
    EXPECT_GT(Ink(c, 0, kCellWidth / 2), Ink(c, kCellWidth / 2, kCellWidth)) << "got '" << c << "'";
}

TEST(TextRender, HorizontalAndVerticalEdgesGetDifferentCharacters) {
    struct Edge {
        const char* name;
        GreyImage picture;
    };
    const Edge edges[] = {
        {"top half lit", LitCell(10, 5, 0, 0, kCellWidth, kCellHeight / 2)},
        {"bottom half lit", LitCell(10, 5, 0, kCellHeight / 2, kCellWidth, kCellHeight)},
        {"left half lit", LitCell(10, 5, 0, 0, kCellWidth / 2, kCellHeight)},
        {"right half lit", LitCell(10, 5, kCellWidth / 2, 0, kCellWidth, kCellHeight)},
    };
    std::string seen;
    for (const Edge& edge : edges) {
        const char c = CellOf(RenderFrame(edge.picture), 10, 5);
        EXPECT_NE(c, ' ') << edge.name;
        EXPECT_EQ(seen.find(c), std::string::npos) << edge.name << " got '" << c << "' again";
        seen += c;
    }
}

TEST(TextRender, BrighterGreyGivesNoLessInk) {
    long previous = -1;
    for (int level = 0; level <= 255; level += 15) {
        GreyImage picture;
        picture.pixels.assign(picture.pixels.size(), uint8_t(level));
        long ink = 0;
        for (char c : RenderFrame(picture)) ink += Ink(c);
        EXPECT_GE(ink, previous) << "grey " << level;
        previous = ink;
    }
}

TEST(TextRender, SameTextEveryTimeAndOnlyPrintableCharacters) {
    const std::string text = RenderFrame(Busy());
    ASSERT_EQ(text.size(), size_t(show_format::kFrameCharacters));
    EXPECT_EQ(RenderFrame(Busy()), text);
    for (char c : text) EXPECT_TRUE(c >= 0x20 && c <= 0x7e) << int(c);
    EXPECT_NE(text.find_first_not_of(' '), std::string::npos);
}

TEST(TextRender, RestrictedCharactersAndTheSpaceOnly) {
    const std::string text = RenderFrame(Busy(), {.charset = "/\\-|#"});
    EXPECT_EQ(text.find_first_not_of("/\\-|# "), std::string::npos);
    EXPECT_NE(text.find_first_not_of(' '), std::string::npos);
    GreyImage white;
    white.pixels.assign(white.pixels.size(), 255);
    EXPECT_EQ(RenderFrame(white, {.charset = "/\\-|#"}),
              std::string(show_format::kFrameCharacters, '#'));
}

TEST(TextRender, RefusesAPictureOfAnotherSize) {
    GreyImage small;
    small.width = 320;
    small.pixels.resize(320 * 480);
    EXPECT_THROW(RenderFrame(small), std::invalid_argument);
}

}  // namespace
