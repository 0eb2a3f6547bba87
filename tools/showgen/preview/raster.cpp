#include "preview/raster.h"

namespace showgen {
namespace {

// Our "*": an eight-armed asterisk in the middle of a terminal cell.
// clang-format off
constexpr const char* kStarGlyph[kCellHeight] = {
    "........",
    "........",
    "........",
    "........",
    "...#....",
    ".#.#.#..",
    "..###...",
    "#######.",
    "..###...",
    ".#.#.#..",
    "...#....",
    "........",
    "........",
    "........",
    "........",
    "........",
};
// clang-format on

constexpr int kColumns = 80, kRows = 30, kLineBytes = kColumns + 2;

}  // namespace

Raster RasteriseFrame(std::string_view frame) {
    Raster raster;
    raster.width = kColumns * kCellWidth;
    raster.height = kRows * kCellHeight;
    raster.pixels.assign(static_cast<size_t>(raster.width) * raster.height, 0);
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            size_t at = static_cast<size_t>(row) * kLineBytes + col;
            if (at >= frame.size() || frame[at] != '*') continue;
            for (int y = 0; y < kCellHeight; ++y) {
                for (int x = 0; x < kCellWidth; ++x) {
                    if (kStarGlyph[y][x] != '#') continue;
                    size_t pixel = static_cast<size_t>(row * kCellHeight + y) * raster.width +
                                   col * kCellWidth + x;
                    raster.pixels[pixel] = 1;
                }
            }
        }
    }
    return raster;
}

}  // namespace showgen
