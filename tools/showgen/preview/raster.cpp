#include "preview/raster.h"

#include "show_format.h"

namespace showgen {
namespace {

using namespace show_format;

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

}  // namespace

Raster RasteriseFrame(std::string_view frame) {
    Raster raster;
    raster.width = kCanvasWidth;
    raster.height = kCanvasHeight;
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
                    raster.pixels[pixel] = 255;
                }
            }
        }
    }
    return raster;
}

}  // namespace showgen
