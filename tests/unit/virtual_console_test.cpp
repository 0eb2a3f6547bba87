// The console buffer: what a console of the set size holds after the program's output.

#include "virtual_console.h"

#include <gtest/gtest.h>

#include "show_format.h"

namespace {

using platform::VirtualConsole;

TEST(VirtualConsole, TextWithoutLineBreaksFillsRowAfterRowAtTheWidth) {
    VirtualConsole console(80, 30);
    std::string cells;
    for (int i = 0; i < show_format::kFrameCharacters; ++i)
        cells += static_cast<char>('a' + i / 80 % 26);
    console.Write(cells);
    for (int r = 0; r < 30; ++r) EXPECT_EQ(console.Row(r), cells.substr(r * 80, 80)) << r;
    // A full screen does not scroll until more text comes.
    console.Write("!");
    EXPECT_EQ(console.Row(0), cells.substr(80, 80));
    EXPECT_EQ(console.Row(29), "!" + std::string(79, ' '));
}

TEST(VirtualConsole, ClearBlanksAndHomes) {
    VirtualConsole console(10, 3);
    console.Write("0123456789abc");
    console.Clear();
    for (int r = 0; r < 3; ++r) EXPECT_EQ(console.Row(r), std::string(10, ' '));
    console.Write("x");
    EXPECT_EQ(console.Row(0), "x" + std::string(9, ' '));
}

TEST(VirtualConsole, CarriageReturnAndLineFeedMoveTheCursor) {
    VirtualConsole console(10, 3);
    console.Write("ab\rc\nd");
    EXPECT_EQ(console.Row(0), "cb        ");
    EXPECT_EQ(console.Row(1), "d         ");
}

// Every other byte is one cell: printable ASCII as it is, anything else a blank, so that a
// frame keeps its columns and nothing reaches a terminal as a control sequence.
TEST(VirtualConsole, EachOtherByteTakesOneCellBlankUnlessPrintableAscii) {
    const struct {
        char byte;
        char cell;
    } kCases[] = {{' ', ' '},    {'A', 'A'},    {'~', '~'},    {'\t', ' '},   {'\b', ' '},
                  {'\a', ' '},   {'\x1b', ' '}, {'\x0c', ' '}, {'\x01', ' '}, {'\x7f', ' '},
                  {'\x80', ' '}, {'\xa0', ' '}, {'\xe9', ' '}, {'\xff', ' '}};
    for (const auto& c : kCases) {
        VirtualConsole console(10, 2);
        console.Write(std::string("a") + c.byte + "b");
        EXPECT_EQ(console.Row(0), std::string("a") + c.cell + "b       ")
            << "byte 0x" << std::hex << int(static_cast<unsigned char>(c.byte));
    }
}

TEST(VirtualConsole, TextToCursorIsWhatWasWrittenSinceTheClear) {
    VirtualConsole console(80, 30);
    console.Write("frame");
    console.Clear();
    console.Write("Goodbye.\nSee you.\n");
    EXPECT_EQ(console.TextToCursor(), "Goodbye.\nSee you.\n");
    console.Write("More");
    EXPECT_EQ(console.TextToCursor(), "Goodbye.\nSee you.\nMore");
}

}  // namespace
