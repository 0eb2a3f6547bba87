// The colours of a show in colour: each cell's foreground from the picture under it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picture_fit.h"

namespace makeshow {

// One video frame scaled down to the picture's cells in colour: red, green and blue a cell,
// row by row, each the mean of the pixels under the cell.
struct ColourCells {
    int columns = 0;
    int rows = 0;
    std::vector<uint8_t> rgb;  // columns * rows * 3 bytes
};

// The frame's 7,200 bytes of colours (show_format.h) for `frame_text`, its 2,460 bytes, drawn
// with `cells` in `box`. A character's ink draws the cell's lightness, so its colour is the
// cell's hue at full brightness: the mean with its brightest part raised to 255 (white where the
// mean is black). A blank cell, and every cell of the bars, has no ink and is black.
std::string FrameColours(const ColourCells& cells, const PictureBox& box,
                         std::string_view frame_text);

}  // namespace makeshow
