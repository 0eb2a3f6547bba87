// A frame of the show's text drawn by the text renderer: each cell the character whose shape
// best draws that part of the picture.
#pragma once

#include <string>

#include "gray_frame.h"
#include "picture_fit.h"

namespace makeshow {

// The pixels a cell is drawn from, across and down.
extern const int kShapeCellWidth;
extern const int kShapeCellHeight;

// `picture` is the box at 8x16 pixels a cell; the bars around it stay dark. `charset` is the
// characters to draw with (empty: every printable one). Gives the frame's 2,460 bytes.
std::string ShapeFrame(const GrayFrame& picture, const PictureBox& box, bool invert,
                       const std::string& charset);

}  // namespace makeshow
