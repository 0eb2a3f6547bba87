// Parts of the show's generators: words laid over pictures, lines drawn in stroke characters,
// moves that land on the beat, and the music's band levels that the equaliser draws.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "frames/line_art.h"
#include "frames/scene_kit.h"
#include "frames/text_layer.h"
#include "music/band_levels.h"
#include "show_format.h"

namespace {

using show_format::kColumns;
using show_format::kRows;

char At(const std::string& frame, int col, int row) {
    return frame[size_t(row * kColumns + col)];
}

TEST(TextLayer, PlainTextIsLaidExactlyWithAClearColumnEitherSide) {
    showgen::TextLayer layer;
    layer.Put(10, 5, "MADE IN");
    std::string frame(size_t(show_format::kFrameCharacters), '@');
    layer.Over(frame);
    EXPECT_EQ(frame.substr(5 * kColumns + 9, 9), " MADE IN ");
    EXPECT_EQ(At(frame, 8, 5), '@');
    EXPECT_EQ(At(frame, 18, 5), '@');
    EXPECT_EQ(frame.substr(4 * kColumns, kColumns), std::string(kColumns, '@'));
}

TEST(TextLayer, BlockLettersKeepThePictureOutOfTheirBoxAndInsideTheMargins) {
    showgen::TextLayer layer;
    const int width = layer.PutBlock("STARSHOW", 7, showgen::kTitleWidths, 2, 1);
    EXPECT_LE(width, kColumns - 8);  // two columns of margin, two of clear space, each side
    std::string frame(size_t(show_format::kFrameCharacters), '@');
    layer.Over(frame);
    const int left = (kColumns - width) / 2;
    // A stroke of the S's top is ink, its inside clear (no shadow falls there), and so is
    // the box around it.
    EXPECT_EQ(At(frame, left + 2, 7), '#');
    EXPECT_EQ(At(frame, left + 6, 10), ' ');
    for (int row = 6; row <= 7 + 14 + 1; ++row) {
        EXPECT_NE(At(frame, left - 1, row), '@') << row;
        EXPECT_NE(At(frame, left + width + 1, row), '@') << row;
    }
    // The outer margin shows the picture again.
    EXPECT_EQ(At(frame, 0, 10), '@');
    EXPECT_EQ(At(frame, kColumns - 1, 10), '@');
    EXPECT_EQ(At(frame, 40, 0), '@');
}

// A line is drawn in the stroke of its slope as the screen shows it (y down, cells twice as
// high as wide), one character a row, over the picture and nowhere else.
TEST(LineArt, DrawsEachLineInTheStrokeOfItsSlope) {
    using showgen::Point;
    struct Case {
        Point from, to;
        const char* cells;  // rows 10 .. 13 from column 10, 4 wide
    };
    const double w = show_format::kCellWidth, h = show_format::kCellHeight;
    auto at = [&](double col, double row) { return Point{col * w, row * h}; };
    const Case cases[] = {
        {at(10.5, 10.5), at(10.5, 13.5), "|   |   |   |   "},
        {at(10.5, 10.5), at(13.5, 10.5), "----            "},
        {at(10.5, 10.5), at(13.5, 13.5), "\\    \\    \\    \\"},
        {at(10.5, 13.5), at(13.5, 10.5), "   /  /  /  /   "},
        {at(10.5, 10.9), at(13.5, 10.9), "____            "},
    };
    for (const Case& c : cases) {
        showgen::LineArt art;
        art.Line(c.from, c.to);
        std::string frame(size_t(show_format::kFrameCharacters), ' ');
        frame[0] = '.';
        art.Over(frame);
        std::string drawn;
        for (int row = 10; row < 14; ++row) drawn += frame.substr(size_t(row * kColumns + 10), 4);
        EXPECT_EQ(drawn, c.cells) << c.cells;
        EXPECT_EQ(frame[0], '.');  // the picture shows where no line is
    }
}

// The largest step of a move is the one onto the beat's frame, where it arrives.
TEST(MoveOnBeat, ArrivesOnTheBeatFrameWithItsLargestStep) {
    for (int beat = 1; beat < 4; ++beat) {
        const int on = beat * showgen::kFramesPerBeat;
        auto position = [](int frame) {
            showgen::BeatMove move = showgen::MoveOnBeat(frame);
            return move.beat - 1 + move.progress;
        };
        EXPECT_DOUBLE_EQ(position(on), beat);
        const double landing = position(on) - position(on - 1);
        for (int frame = on - showgen::kFramesPerBeat + 1; frame < on + showgen::kFramesPerBeat;
             ++frame) {
            if (frame == on) continue;
            EXPECT_LT(std::fabs(position(frame) - position(frame - 1)), landing) << frame;
        }
    }
}

TEST(BandLevels, ReadBackAsWritten) {
    std::vector<showgen::BandFrame> bands(size_t(showgen::kFrameCount));
    for (size_t f = 0; f < bands.size(); ++f) {
        for (int b = 0; b < showgen::kBandCount; ++b) bands[f][size_t(b)] = uint8_t((f + b) % 100);
    }
    EXPECT_EQ(showgen::ParseBands(showgen::BandsText(bands)), bands);
}

TEST(BandLevels, RejectBadText) {
    const std::string good = showgen::BandsText(
        std::vector<showgen::BandFrame>(size_t(showgen::kFrameCount), showgen::BandFrame{}));
    const size_t first = good.find('\n') + 1, second = good.find('\n', first) + 1;
    auto with_first_frame = [&](const std::string& line) {
        return good.substr(0, first) + line + "\n" + good.substr(second);
    };
    std::string all_zero;
    for (int b = 0; b < showgen::kBandCount; ++b) all_zero += b ? " 0" : "0";
    const std::string cases[] = {
        "",                                              // no frames
        good.substr(0, good.size() - (second - first)),  // a frame short
        with_first_frame("1 2 3"),                       // too few levels
        with_first_frame("100" + all_zero.substr(1)),    // above the top
        with_first_frame("x" + all_zero.substr(1)),      // not a number
    };
    for (const std::string& text : cases) {
        EXPECT_THROW(showgen::ParseBands(text), std::runtime_error) << text.substr(0, 80);
    }
}

// Two seconds of a low tone, then two of a high one: each lights its own end of the bands.
TEST(BandLevels, FollowWhereTheSoundIs) {
    const int rate = show_format::kSampleRate;
    std::vector<int16_t> samples(size_t(rate) * 2 * 4);
    for (size_t i = 0; i < samples.size() / 2; ++i) {
        double t = double(i) / rate, hz = t < 2 ? 80.0 : 6000.0;
        int16_t v = int16_t(8000 * std::sin(2 * std::numbers::pi * hz * t));
        samples[2 * i] = samples[2 * i + 1] = v;
    }
    const auto bands = showgen::MeasureBands(samples);
    const showgen::BandFrame& low_tone = bands[15];   // about 0.9 s in
    const showgen::BandFrame& high_tone = bands[50];  // about 3.1 s in
    const size_t low = 1, high = showgen::kBandCount - 3;
    EXPECT_GT(low_tone[low], low_tone[high] + 30);
    EXPECT_GT(high_tone[high], high_tone[low] + 30);
    EXPECT_EQ(bands[200][low], 0) << "silence after the tones";
}

}  // namespace
