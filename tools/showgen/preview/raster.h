// Frames of the show drawn as pictures, one glyph per lit cell, white on black.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace showgen {

inline constexpr int kCellWidth = 8;  // pixels
inline constexpr int kCellHeight = 16;

struct Raster {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // 0 black, 1 white, row by row
};

// `frame` is one frame of the frames text: 30 lines of 80 characters plus CR LF.
Raster RasteriseFrame(std::string_view frame);

}  // namespace showgen
