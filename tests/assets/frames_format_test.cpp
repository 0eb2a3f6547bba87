// The shipped frames text: its layout, and two promises to the audience: no
// long stills and no large flashing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "res_files.h"
#include "show_format.h"

namespace {

constexpr size_t kColumns = show_format::kColumns, kRows = show_format::kRows;
constexpr size_t kLineBytes = show_format::kLineBytes, kFrameBytes = show_format::kFrameBytes;
constexpr size_t kFrameCount = show_format::kPeriodFrames;
constexpr double kFrameSeconds = show_format::kFrameSeconds;

const std::string& Frames() {
    static const std::string text = ReadResText("frames.txt");
    return text;
}

std::string_view Frame(size_t i) {
    return std::string_view(Frames()).substr(i * kFrameBytes, kFrameBytes);
}

TEST(FramesText, HoldsExactlyTheShowsFrames) {
    EXPECT_EQ(Frames().size(), kFrameCount * kFrameBytes);
    EXPECT_EQ(Frames().size(), 8740380u);
}

TEST(FramesText, EveryLineIsEightyCellsEndedByCrLf) {
    ASSERT_EQ(Frames().size() % kLineBytes, 0u);
    for (size_t line = 0; line < Frames().size() / kLineBytes; ++line) {
        std::string_view text = std::string_view(Frames()).substr(line * kLineBytes, kLineBytes);
        ASSERT_EQ(text.substr(kColumns), "\r\n") << "line " << line;
        for (char c : text.substr(0, kColumns)) {
            ASSERT_TRUE(c >= 0x20 && c <= 0x7e)
                << "line " << line << " has a byte " << int(static_cast<unsigned char>(c))
                << " that is not printable ASCII";
        }
    }
}

TEST(FramesText, NeverStandsStillLongerThanFiveSeconds) {
    const size_t longest_allowed = static_cast<size_t>(5.0 / kFrameSeconds);
    size_t run = 1, longest = 1, longest_end = 0;
    for (size_t i = 1; i < Frames().size() / kFrameBytes; ++i) {
        run = Frame(i) == Frame(i - 1) ? run + 1 : 1;
        if (run > longest) longest = run, longest_end = i;
    }
    EXPECT_LE(longest, longest_allowed) << "still ending at frame " << longest_end;
}

// A flash is a jump in brightness and back. Brightness here is the share of lit
// (not blank) cells; a jump is a change of a tenth of the screen or more between frames.
// Three flashes a second make six jumps, so a second may hold at most six.
TEST(FramesText, HasNoLargeFlashesFasterThanThreeASecond) {
    const size_t frames = Frames().size() / kFrameBytes;
    std::vector<size_t> jumps;
    long previous_lit = -1;
    for (size_t i = 0; i < frames; ++i) {
        std::string_view frame = Frame(i);
        long lit = static_cast<long>(kRows * kColumns) -
                   static_cast<long>(std::count(frame.begin(), frame.end(), ' '));
        if (previous_lit >= 0 &&
            std::labs(lit - previous_lit) * 10 >= static_cast<long>(kColumns * kRows)) {
            jumps.push_back(i);
        }
        previous_lit = lit;
    }
    const size_t second = static_cast<size_t>(1.0 / kFrameSeconds);
    for (size_t k = 0; k + 6 < jumps.size(); ++k) {
        EXPECT_GT(jumps[k + 6] - jumps[k], second)
            << "seven jumps in brightness between frames " << jumps[k] << " and " << jumps[k + 6];
    }
}

}  // namespace
