// The frame's text: threshold, dither, invert, characters and the 80x30 layout.
#include "frame_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "show_format.h"

namespace makeshow {

using namespace show_format;
namespace {

// A uniform picture makes the expected result a plain cell count, free of any image content. The
// width is widened to size_t before it is multiplied.
GrayFrame Flat(int columns, int rows, uint8_t luma) {
    return {columns, rows, std::vector<uint8_t>(static_cast<size_t>(columns) * rows, luma)};
}

// Counts lit cells by adding them up, which is right only while each cell is 0 or 1. The int start
// value keeps the sum from wrapping at 255.
int Lit(const std::vector<uint8_t>& cells) {
    return std::accumulate(cells.begin(), cells.end(), 0);
}

// The comparison is strict: at threshold 100 a luma of 100 stays dark and 101 lights, while at 98
// all three cells light.
TEST(ThresholdCells, LightsWhatIsBrighterThanTheThreshold) {
    const GrayFrame picture{3, 1, {99, 100, 101}};
    EXPECT_EQ(ThresholdCells(picture, 100), (std::vector<uint8_t>{0, 0, 1}));
    EXPECT_EQ(ThresholdCells(picture, 98), (std::vector<uint8_t>{1, 1, 1}));
}

// On 64 cells, luma 128 must light exactly half (32) and 64 a quarter (16); black and white must
// leave no stray cells.
TEST(DitherCells, TurnsGreyLevelsIntoShares) {
    EXPECT_EQ(Lit(DitherCells(Flat(8, 8, 0))), 0);
    EXPECT_EQ(Lit(DitherCells(Flat(8, 8, 255))), 64);
    EXPECT_EQ(Lit(DitherCells(Flat(8, 8, 128))), 32);
    EXPECT_EQ(Lit(DitherCells(Flat(8, 8, 64))), 16);
    // Starts below any possible count, so level 0 with no lit cells passes the first comparison.
    // The steps of 5 end exactly on 255, and a brighter level may never light fewer cells.
    int previous = -1;
    for (int level = 0; level < 256; level += 5) {
        const int lit = Lit(DitherCells(Flat(4, 4, static_cast<uint8_t>(level))));
        EXPECT_GE(lit, previous) << "level " << level;
        previous = lit;
    }
}

TEST(DitherCells, SpreadsLitCellsRatherThanClumpingThem) {
    // Half grey in a 4x4 block: no two lit cells side by side in a row.
    const std::vector<uint8_t> lit = DitherCells(Flat(4, 4, 128));
    for (int y = 0; y < 4; ++y) {
        // Stopping at x + 1 < 4 keeps each pair within one row; the last cell of a row is not
        // compared with the first of the next.
        for (int x = 0; x + 1 < 4; ++x) EXPECT_FALSE(lit[y * 4 + x] && lit[y * 4 + x + 1]);
    }
}

// The picture's cells of a frame text, as '1' and '0', and what lies outside the box.
struct Parsed {
    bool well_formed = true;
    // Characters from outside the box only, gathered row by row.
    std::string bars;
};

// Checks the line structure and the bars; the characters inside the box are left to the caller.
Parsed CheckLayout(const std::string& text, const PictureBox& box, char dark) {
    Parsed parsed;
    // The size is tested before the loop cuts and indexes lines, and a wrong size keeps the loop
    // from running at all.
    parsed.well_formed = text.size() == size_t(kFrameBytes) && text.find('\0') == std::string::npos;
    for (int y = 0; y < kRows && parsed.well_formed; ++y) {
        const std::string line = text.substr(static_cast<size_t>(y) * kLineBytes, kLineBytes);
        parsed.well_formed = line.substr(kColumns) == "\r\n";
        for (int x = 0; x < kColumns; ++x) {
            // The box is half-open: with top 3 and 23 rows, rows 3 to 25 are inside, and rows 0 to
            // 2 and 26 to 29 are bars.
            const bool inside = x >= box.left && x < box.left + box.columns && y >= box.top &&
                                y < box.top + box.rows;
            if (!inside) parsed.bars += line[x];
        }
    }
    // A box that fills the grid leaves no bars, and all_of accepts the empty string.
    parsed.well_formed = parsed.well_formed && std::all_of(parsed.bars.begin(), parsed.bars.end(),
                                                           [&](char c) { return c == dark; });
    return parsed;
}

// The expected characters are written out by hand instead of derived from the style, so a mistake
// in inverting cannot cancel itself out.
struct LayoutCase {
    const char* name;
    CellStyle style;
    char expected_for_lit;
    char expected_for_dark;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in failure
// messages.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class LayOutFrameTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayOutFrameTest, PutsThePictureInItsBoxBetweenDarkBars) {
    const LayoutCase& c = GetParam();
    const PictureBox box{0, 3, 80, 23};  // letterboxed 16:9
    std::vector<uint8_t> lit(80 * 23);
    // Since 80 is not a multiple of 3, the pattern shifts by a cell from row to row, so a picture
    // drawn one row off is noticed.
    for (size_t i = 0; i < lit.size(); i += 3) lit[i] = 1;
    const std::string text = LayOutFrame(lit, box, c.style);

    // The bars are expected in the style's dark character even when inverted: the inverted case
    // has blank bars around a picture whose dark cells are '*'.
    EXPECT_TRUE(CheckLayout(text, box, c.style.dark).well_formed);
    for (int y = 0; y < box.rows; ++y) {
        for (int x = 0; x < box.columns; ++x) {
            // The text advances by kLineBytes, line ending included, but the cells by box.columns:
            // the picture's first cell is at 3 * 82 = 246 in the text and 0 in lit.
            const char shown = text[static_cast<size_t>(y + box.top) * kLineBytes + x + box.left];
            const bool on = lit[static_cast<size_t>(y) * box.columns + x] != 0;
            ASSERT_EQ(shown, on ? c.expected_for_lit : c.expected_for_dark) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, LayOutFrameTest,
                         testing::Values(LayoutCase{"Plain", {'*', ' ', false}, '*', ' '},
                                         LayoutCase{"Inverted", {'*', ' ', true}, ' ', '*'},
                                         LayoutCase{"OwnCharacters", {'#', '.', false}, '#', '.'},
                                         LayoutCase{
                                             "OwnCharactersInverted", {'@', '-', true}, '-', '@'}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayOutFrame, PillarboxesANarrowPicture) {
    const PictureBox box{10, 0, 60, 30};
    const std::string text = LayOutFrame(std::vector<uint8_t>(60 * 30, 1), box, {});
    EXPECT_TRUE(CheckLayout(text, box, ' ').well_formed);
    EXPECT_EQ(text.substr(0, kLineBytes),
              std::string(10, ' ') + std::string(60, '*') + std::string(10, ' ') + "\r\n");
}

struct CharsCase {
    const char* name;
    // A std::string, not a char pointer, so that a NUL can be one of the characters.
    std::string chars;
    bool accepted;
};

void PrintTo(const CharsCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckCellCharactersTest : public testing::TestWithParam<CharsCase> {};

// An empty result from CheckCellCharacters means the pair is accepted.
TEST_P(CheckCellCharactersTest, AcceptsTwoPrintableCharacters) {
    EXPECT_EQ(CheckCellCharacters(GetParam().chars).empty(), GetParam().accepted);
}

// The control-character cases are two bytes long, so length alone cannot refuse them. The same
// holds for Multibyte, a single character whose UTF-8 form takes two bytes. Nul passes its length
// explicitly, or the string would end after the star.
INSTANTIATE_TEST_SUITE_P(
    Characters, CheckCellCharactersTest,
    testing::Values(CharsCase{"StarAndBlank", "* ", true}, CharsCase{"HashAndDot", "#.", true},
                    CharsCase{"Same", "**", true}, CharsCase{"Empty", "", false},
                    CharsCase{"One", "*", false}, CharsCase{"Three", "*. ", false},
                    CharsCase{"Nul", std::string("*\0", 2), false},
                    CharsCase{"CarriageReturn", "*\r", false}, CharsCase{"LineFeed", "\n ", false},
                    CharsCase{"FormFeed", "*\f", false}, CharsCase{"Delete", "\x7f ", false},
                    CharsCase{"Multibyte", "\xc3\xa9", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderFrames, GivesEveryFrameInOrder) {
    const PictureBox box{0, 0, 80, 30};
    // Black and white frames must come out fully dark and fully lit under both shadings, though a
    // flat frame offers no contrast to choose a threshold from.
    const std::vector<GrayFrame> frames = {Flat(80, 30, 0), Flat(80, 30, 255), Flat(80, 30, 0)};
    for (Shading shading : {Shading::kSceneThreshold, Shading::kDither}) {
        std::vector<std::string> texts;
        RenderFrames(frames, box, shading, {}, [&](const std::string& t) { texts.push_back(t); });
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(std::count(texts[0].begin(), texts[0].end(), '*'), 0);
        EXPECT_EQ(std::count(texts[1].begin(), texts[1].end(), '*'), 80 * 30);
        // The white frame in between must leave no trace in the black one that follows.
        EXPECT_EQ(texts[2], texts[0]);
    }
}

}  // namespace
}  // namespace makeshow
