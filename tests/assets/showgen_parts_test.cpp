// Parts of the show's generators: words laid over pictures, lines drawn in stroke characters,
// moves that land on the beat, and the music's band levels that the equaliser draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "frames/line_art.h"
#include "frames/projection.h"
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
    const int width = layer.PutBlock("STARSHOW", 7, showgen::kTitleLetters);
    const int height = showgen::TextLayer::BlockHeight(showgen::kTitleLetters);
    EXPECT_LE(width, kColumns - 8);  // two columns of margin, two of clear space, each side
    std::string frame(size_t(show_format::kFrameCharacters), '@');
    layer.Over(frame);
    const int left = (kColumns - width) / 2;
    // A stroke of the S's top is ink, its inside clear (no shadow falls there), and so is
    // the box around it.
    EXPECT_EQ(At(frame, left + 2, 7), '#');
    EXPECT_EQ(At(frame, left + 3, 8), ' ');
    // The rows between the level strokes are stretched, the level strokes stay one row thick:
    // the S's middle bar is the fifth row down, its left stem two rows on either side of it.
    EXPECT_EQ(At(frame, left + 2, 12), '#');
    EXPECT_EQ(At(frame, left + 2, 11), ' ');
    EXPECT_EQ(At(frame, left + 2, 13), ' ');
    EXPECT_EQ(At(frame, left, 10), '#');
    EXPECT_EQ(At(frame, left + 1, 10), '#');
    for (int row = 6; row <= 7 + height + 1; ++row) {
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

// A filled shape takes exactly the cells whose centres lie inside it; a mark takes the one cell
// under its point.
TEST(LineArt, FillsTheCellsInsideAShapeAndMarksOneCell) {
    using showgen::Point;
    const double w = show_format::kCellWidth, h = show_format::kCellHeight;
    showgen::LineArt art;
    // Columns 10..12 and rows 5..6 have their centres inside; the edges fall inside cells.
    art.Fill({{9.7 * w, 4.8 * h}, {13.2 * w, 4.8 * h}, {13.2 * w, 7.2 * h}, {9.7 * w, 7.2 * h}},
             [](int col, int row) { return col == 11 && row == 6 ? '\0' : '#'; });
    art.Mark({30.9 * w, 20.1 * h}, '*');
    std::string frame(size_t(show_format::kFrameCharacters), ' ');
    art.Over(frame);
    for (int row = 3; row < 9; ++row) {
        for (int col = 8; col < 15; ++col) {
            const bool inside = col >= 10 && col <= 12 && row >= 5 && row <= 6;
            const char want = inside && !(col == 11 && row == 6) ? '#' : ' ';
            EXPECT_EQ(At(frame, col, row), want) << col << "," << row;
        }
    }
    EXPECT_EQ(At(frame, 30, 20), '*');
    EXPECT_EQ(std::count(frame.begin(), frame.end(), '*'), 1);
}

// An edge laid over a fill keeps to the one stroke of its slope, one character a row where the
// line crosses the row's middle, as the fill judges its cells: no filled cell shows outside it,
// and a nearly level edge is one run of '-' with no '_' pieces.
TEST(LineArt, EdgesKeepOneStrokeAndCloseTheirFill) {
    using showgen::Point;
    const double w = show_format::kCellWidth, h = show_format::kCellHeight;
    auto at = [&](double col, double row) { return Point{col * w, row * h}; };
    showgen::LineArt art;
    // A shallow slant, two columns a row, with the fill to its right.
    art.Fill({at(20, 2), at(30, 2), at(30, 8), at(8, 8)}, '#');
    art.Edge(at(20, 2), at(8, 8));
    art.Edge(at(10.5, 20.2), at(30.5, 20.9));
    std::string frame(size_t(show_format::kFrameCharacters), ' ');
    art.Over(frame);
    for (int row = 2; row < 8; ++row) {
        const std::string line = frame.substr(size_t(row * kColumns), size_t(kColumns));
        EXPECT_EQ(std::count(line.begin(), line.end(), '/'), 1) << line;
        EXPECT_EQ(line.find('#'), line.find('/') + 1) << line;
    }
    const std::string level = frame.substr(size_t(20 * kColumns), size_t(kColumns));
    EXPECT_EQ(level.substr(10, 21), std::string(21, '-'));
    EXPECT_EQ(frame.find('_'), std::string::npos);
}

// Seen through a pinhole, the far away meets at the vanishing point, and twice as far is
// half as far out from it.
TEST(Projection, ShrinksWithDistanceTowardsTheVanishingPoint) {
    const showgen::Point vanishing = {300, 200};
    const showgen::Point near = showgen::Project({40, -20, 1}, vanishing, 2);
    const showgen::Point far = showgen::Project({40, -20, 2}, vanishing, 2);
    EXPECT_DOUBLE_EQ(near.x, 380);
    EXPECT_DOUBLE_EQ(near.y, 160);
    EXPECT_DOUBLE_EQ(far.x - vanishing.x, (near.x - vanishing.x) / 2);
    EXPECT_DOUBLE_EQ(far.y - vanishing.y, (near.y - vanishing.y) / 2);
    const showgen::Point centre = showgen::Project({0, 0, 5}, vanishing, 2);
    EXPECT_DOUBLE_EQ(centre.x, vanishing.x);
    EXPECT_DOUBLE_EQ(centre.y, vanishing.y);
}

// A burst's sparks start together, fly out evenly on either side, slow down, and fall.
TEST(SparkAt, FliesOutSymmetricallySlowsAndFalls) {
    const showgen::Point origin = {320, 100};
    const double pi = std::numbers::pi;
    const showgen::Point start = showgen::SparkAt(origin, 0.3, 150, 0, 60);
    EXPECT_DOUBLE_EQ(start.x, origin.x);
    EXPECT_DOUBLE_EQ(start.y, origin.y);
    for (double age : {0.5, 1.0, 2.0}) {
        const showgen::Point right = showgen::SparkAt(origin, 0.3, 150, age, 60);
        const showgen::Point left = showgen::SparkAt(origin, pi - 0.3, 150, age, 60);
        EXPECT_NEAR(right.x - origin.x, origin.x - left.x, 1e-9) << age;
        EXPECT_NEAR(right.y, left.y, 1e-9) << age;
        // Lower than the same spark with no weight.
        EXPECT_GT(right.y, showgen::SparkAt(origin, 0.3, 150, age, 0).y) << age;
    }
    // Each half beat it covers less ground than the one before.
    auto out = [&](double age) { return showgen::SparkAt(origin, 0, 150, age, 0).x - origin.x; };
    EXPECT_GT(out(0.5) - out(0), out(1.0) - out(0.5));
    EXPECT_GT(out(1.0) - out(0.5), out(1.5) - out(1.0));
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
