// One video frame scaled down to the picture's cells: one luma byte a cell, row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace makeshow {

struct GrayFrame {
    int columns = 0;
    int rows = 0;
    std::vector<uint8_t> luma;  // columns * rows values, 0 black .. 255 white

    uint8_t at(int x, int y) const { return luma[static_cast<std::size_t>(y) * columns + x]; }
};

}  // namespace makeshow
