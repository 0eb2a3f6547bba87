// The bands a large console window is read and written in: whole rows, each band small enough,
// together the whole window once.

#include "console_bands.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleBands, CoverTheWindowInBandsSmallEnough) {
    const struct {
        int width, height;
        int bands;
    } cases[] = {
        {80, 30, 1},    // the show's own size: one block
        {120, 40, 1},   //
        {80, 100, 1},   // exactly the most a band holds
        {300, 100, 4},  // 30,000 cells: 26 rows a band
        {9000, 3, 3},   // wider than a band may be: a row each
        {0, 30, 0},     // no window
        {80, 0, 0},
    };
    for (const auto& c : cases) {
        const auto bands = platform::RowBands(c.width, c.height);
        EXPECT_EQ(int(bands.size()), c.bands) << c.width << "x" << c.height;
        int next = 0;
        for (const auto& band : bands) {
            EXPECT_EQ(band.top, next) << c.width << "x" << c.height;
            EXPECT_GE(band.rows, 1);
            EXPECT_TRUE(band.rows == 1 || band.rows * c.width <= platform::kMostCellsABand)
                << c.width << "x" << c.height << " from row " << band.top;
            next += band.rows;
        }
        if (!bands.empty()) {
            EXPECT_EQ(next, c.height) << c.width << "x" << c.height;
        }
    }
}

}  // namespace
