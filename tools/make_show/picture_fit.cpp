/*
 * Finds the largest centred box of cells that keeps a picture's displayed shape, filling the grid
 * in one direction and rounding the other.
 */
#include "picture_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "show_format.h"

namespace makeshow {

using namespace show_format;

namespace {

// A cell is about twice as tall as it is wide.
constexpr double kCellHeightPerWidth = 2.0;

}  // namespace

PictureBox FitPicture(int width, int height, double sample_aspect, int rotation) {
    if (width <= 0 || height <= 0) return {0, 0, kColumns, kRows};
    // Written as a negation so that NaN also becomes 1.
    if (!(sample_aspect > 0)) sample_aspect = 1.0;
    double picture_aspect = width * sample_aspect / height;  // display width over height
    if (std::abs(rotation) % 180 == 90) picture_aspect = 1.0 / picture_aspect;

    const double grid_aspect = kColumns / (kRows * kCellHeightPerWidth);
    PictureBox box;
    // The 80x30 grid has aspect 80 / 60 = 1.33. A 1080x1920 picture (0.5625) is narrower, so it
    // gets 30 rows, 33.75 rounded to 34 columns, and left = 23.
    if (picture_aspect >= grid_aspect) {
        box.columns = kColumns;
        box.rows = static_cast<int>(std::lround(kColumns / picture_aspect / kCellHeightPerWidth));
    } else {
        box.rows = kRows;
        box.columns = static_cast<int>(std::lround(kRows * kCellHeightPerWidth * picture_aspect));
    }
    // A very long or thin picture can round to zero cells; it keeps one.
    box.columns = std::clamp(box.columns, 1, kColumns);
    box.rows = std::clamp(box.rows, 1, kRows);
    box.left = (kColumns - box.columns) / 2;
    box.top = (kRows - box.rows) / 2;
    return box;
}

}  // namespace makeshow
