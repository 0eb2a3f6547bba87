// Frames of the show drawn as pictures, one glyph per lit cell, white on black.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace showgen {

struct Raster {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // grey levels, 0 black and 255 white, row by row
};

// `frame` is one frame of the frames text, drawn on the show's canvas.
Raster RasteriseFrame(std::string_view frame);

}  // namespace showgen
