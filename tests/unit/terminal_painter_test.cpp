// Painting the console buffer on terminals of any size: the result is checked on an emulated
// terminal screen.

#include "terminal_painter.h"

#include <gtest/gtest.h>

#include "screen.h"
#include "show_format.h"
#include "virtual_console.h"

namespace {

using platform::TerminalPainter;
using platform::VirtualConsole;

// Marks stand at every seventh index, and 80 is no multiple of 7, so neighbouring rows differ: row
// 0 has its first mark in column 0, row 1 (index 84) in column 4. A picture laid one row or column
// off therefore fails the comparison.
std::string Frame(char fill) {
    std::string cells;
    for (int i = 0; i < show_format::kFrameCharacters; ++i) cells += (i % 7 == 0) ? fill : ' ';
    return cells;
}

// Expected places are written out by hand: half the spare cells, rounded down, and 0 where the
// terminal is smaller. 120x40 leaves 40 columns and 10 rows, so left 20 and top 5; 81x31 gives 0
// and 0.
struct Placement {
    int columns, rows;  // terminal size
    int top, left;      // where the frame's top-left cell lands
};

class PainterPlacement : public testing::TestWithParam<Placement> {};

TEST_P(PainterPlacement, CentresOrClipsWithoutScrolling) {
    const Placement& p = GetParam();
    VirtualConsole console(80, 30);
    TerminalPainter painter;
    painter.SetTerminalSize(p.columns, p.rows);
    test::Screen screen(p.columns, p.rows);
    // Turns automatic wrapping off, so a character in the last column leaves the cursor on its
    // row.
    screen.Feed("\x1b[?7l");  // as the show sets the terminal
    const std::string cells = Frame('*');
    console.Write(cells);
    screen.Feed(painter.Paint(console));
    // Stops at the terminal's last row when the frame is taller: at 100x10 ten rows are compared.
    for (int r = 0; r < 30 && p.top + r < p.rows; ++r) {
        // At 60 columns the first 60 cells of a row show; at 100 columns with left 10, min(80, 90)
        // gives all 80.
        const int visible = std::min(80, p.columns - p.left);
        EXPECT_EQ(screen.Row(p.top + r).substr(p.left, visible), cells.substr(r * 80, visible));
    }
    EXPECT_EQ(screen.scrolls(), 0);
    // One Paint has to arrive as one update, however many rows it draws.
    ASSERT_EQ(screen.updates().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PainterPlacement,
                         testing::Values(Placement{80, 30, 0, 0}, Placement{120, 40, 5, 20},
                                         Placement{81, 31, 0, 0}, Placement{200, 60, 15, 60},
                                         Placement{60, 20, 0, 0}, Placement{100, 10, 0, 10},
                                         Placement{40, 50, 10, 0}),
                         [](const auto& info) {
                             // Test names such as 120x40 keep to letters and digits, which
                             // googletest requires of them.
                             return std::to_string(info.param.columns) + "x" +
                                    std::to_string(info.param.rows);
                         });

TEST(TerminalPainter, SendsOnlyWhatChangedAndNothingWhenNothingDid) {
    VirtualConsole console(80, 30);
    TerminalPainter painter;
    painter.SetTerminalSize(80, 30);
    test::Screen screen(80, 30);
    console.Write(Frame('*'));
    const std::string first = painter.Paint(console);
    screen.Feed(first);
    // Clear also homes the cursor; without it the second frame would scroll the first away. The
    // painter has to compare with what it last painted, not with this blank state in between.
    console.Clear();
    std::string next = Frame('*');
    // Index 1205 is row 15, column 5, a blank in the first frame (1205 % 7 is 1).
    next[1205] = '#';
    console.Write(next);
    const std::string second = painter.Paint(console);
    screen.Feed(second);
    // Room for one cell and its escape sequences, but not for a row of 80.
    EXPECT_LT(second.size(), 64u);
    EXPECT_EQ(screen.Row(15).substr(0, 10), next.substr(1200, 10));
    EXPECT_EQ(painter.Paint(console), "");
}

// A cell whose colour changes is a changed cell: sent again in its colour, 24-bit or the nearest
// of the 256; the same colours again send nothing, and the console's own colours follow.
TEST(TerminalPainter, ACellWhoseColourChangesIsRepaintedInIt) {
    const unsigned char orange[] = {255, 135, 0, 255, 135, 0};
    for (const bool true_colour : {true, false}) {
        VirtualConsole console(80, 30);
        TerminalPainter painter;
        painter.SetTerminalSize(80, 30);
        painter.SetTrueColour(true_colour);
        console.Write("ab");
        painter.Paint(console);
        console.Clear();
        console.ColourCells(orange, 1, 1);
        console.Write("ab");
        // Entry 208 is exactly this orange in the 256-colour cube: 16 + 36 * 5 + 6 * 2 + 0.
        const std::string pen = true_colour ? "\x1b[38;2;255;135;0m" : "\x1b[38;5;208m";
        EXPECT_NE(painter.Paint(console).find(pen + "a\x1b[0m"), std::string::npos);
        console.Clear();
        console.ColourCells(orange, 1, 1);
        console.Write("ab");
        EXPECT_EQ(painter.Paint(console), "");
    }
}

TEST(TerminalPainter, NewTerminalSizeRepaintsEverythingAtTheNewPlace) {
    VirtualConsole console(80, 30);
    TerminalPainter painter;
    painter.SetTerminalSize(120, 40);
    console.Write(Frame('*'));
    test::Screen screen(120, 40);
    screen.Feed(painter.Paint(console));
    // The frame moves from top 5, left 20 to top 2, left 10, so nearly every cell has to be sent
    // again.
    screen.Resize(100, 34);
    painter.SetTerminalSize(100, 34);
    screen.Feed(painter.Paint(console));
    EXPECT_EQ(screen.Row(0), std::string(100, ' '));
    EXPECT_EQ(screen.Row(2).substr(10, 80), Frame('*').substr(0, 80));
}

// The pause line goes below the picture where there is a row to spare, never over it, else
// nowhere; taking it away leaves the screen as the picture alone.
struct NoteCase {
    int columns, rows;  // terminal size
    int row;            // where the line lands; -1: nowhere
};

// googletest prints a failing parameter through this overload instead of as raw bytes.
void PrintTo(const NoteCase& n, std::ostream* os) {
    *os << n.columns << "x" << n.rows;
}

class PainterNote : public testing::TestWithParam<NoteCase> {};

TEST_P(PainterNote, BesideThePictureOrNowhere) {
    const NoteCase& n = GetParam();
    const std::string text = "Paused: space to go on";
    VirtualConsole console(80, 30);
    TerminalPainter painter;
    painter.SetTerminalSize(n.columns, n.rows);
    test::Screen screen(n.columns, n.rows);
    screen.Feed("\x1b[?7l");
    console.Write(Frame('*'));
    screen.Feed(painter.Paint(console));
    // A copy of the screen before the note, to compare with after later feeds.
    const std::vector<std::string> picture = screen.updates().back();
    screen.Feed(painter.Note(text));
    for (int r = 0; r < n.rows; ++r) {
        if (r == n.row) {
            // The text has 22 characters, so it starts at column 39 of 100, or 29 of 80.
            EXPECT_EQ(screen.Row(r).find(text), static_cast<size_t>((n.columns - 22) / 2));
        } else {
            EXPECT_EQ(screen.Row(r), picture[static_cast<size_t>(r)]) << "row " << r;
        }
    }
    screen.Feed(painter.Note(""));
    EXPECT_EQ(screen.updates().back(), picture);
}

// At 100x35 the frame fills rows 2 to 31, so the line lands on row 32; 80x30 and 60x20 have no row
// below the picture.
INSTANTIATE_TEST_SUITE_P(Sizes, PainterNote,
                         testing::Values(NoteCase{100, 35, 32}, NoteCase{80, 31, 30},
                                         NoteCase{80, 30, -1}, NoteCase{60, 20, -1}),
                         [](const auto& info) {
                             return std::to_string(info.param.columns) + "x" +
                                    std::to_string(info.param.rows);
                         });

}  // namespace
