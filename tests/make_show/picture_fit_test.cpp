// Where a picture lands in the 80x30 grid: whole, centred, with its shape kept.
#include "picture_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace makeshow {
namespace {

struct FitCase {
    const char* name;
    int width, height;
    double sample_aspect;
    int rotation;
    PictureBox expected;  // left, top, columns, rows
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class FitPictureTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitPictureTest, PlacesThePicture) {
    const FitCase& c = GetParam();
    const PictureBox box = FitPicture(c.width, c.height, c.sample_aspect, c.rotation);
    EXPECT_EQ(box.left, c.expected.left);
    EXPECT_EQ(box.top, c.expected.top);
    EXPECT_EQ(box.columns, c.expected.columns);
    EXPECT_EQ(box.rows, c.expected.rows);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FitPictureTest,
                         testing::Values(
                             // 4:3 fills the grid: 80 cells wide, 30 cells twice as tall.
                             FitCase{"FourByThree", 320, 240, 1.0, 0, {0, 0, 80, 30}},
                             // 16:9 is letterboxed: 80 / (16/9) / 2 = 22.5 rows, centred.
                             FitCase{"Widescreen", 1920, 1080, 1.0, 0, {0, 3, 80, 23}},
                             FitCase{"CinemaScope", 2390, 1000, 1.0, 0, {0, 6, 80, 17}},
                             // Narrower than 4:3 is pillarboxed: 30 rows, 60 * aspect columns.
                             FitCase{"Square", 500, 500, 1.0, 0, {10, 0, 60, 30}},
                             FitCase{"Portrait", 1080, 1920, 1.0, 0, {23, 0, 34, 30}},
                             // Non-square pixels count: PAL 4:3 and NTSC 16:9 anamorphic.
                             FitCase{"PalFourByThree", 720, 576, 16.0 / 15.0, 0, {0, 0, 80, 30}},
                             FitCase{"NtscWidescreen", 720, 480, 32.0 / 27.0, 0, {0, 3, 80, 23}},
                             // A phone's portrait video stored landscape with a rotation.
                             FitCase{"RotatedQuarterTurn", 1920, 1080, 1.0, -90, {23, 0, 34, 30}},
                             FitCase{"RotatedHalfTurn", 1920, 1080, 1.0, 180, {0, 3, 80, 23}},
                             // Extremes keep at least one cell.
                             FitCase{"Sliver", 4000, 10, 1.0, 0, {0, 14, 80, 1}},
                             FitCase{"Needle", 10, 4000, 1.0, 0, {39, 0, 1, 30}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FitPicture, NeverStretchesBeyondRounding) {
    for (int width = 16; width <= 4096; width += 97) {
        for (int height = 16; height <= 4096; height += 89) {
            const PictureBox box = FitPicture(width, height);
            const double aspect = double(width) / height;
            // One side fills the grid; the other is the picture's shape to the nearest cell,
            // counting cells twice as tall as wide (and one cell at least).
            if (aspect >= 80.0 / 60.0) {
                EXPECT_EQ(box.columns, 80) << width << "x" << height;
                EXPECT_LE(std::abs(box.rows - std::max(40.0 / aspect, 1.0)), 0.5)
                    << width << "x" << height;
            } else {
                EXPECT_EQ(box.rows, 30) << width << "x" << height;
                EXPECT_LE(std::abs(box.columns - std::max(60.0 * aspect, 1.0)), 0.5)
                    << width << "x" << height;
            }
            EXPECT_EQ(box.left, (80 - box.columns) / 2);
            EXPECT_EQ(box.top, (30 - box.rows) / 2);
        }
    }
}

}  // namespace
}  // namespace makeshow
