// Frames of the show's text drawn by the text renderer: each cell the character whose shape best
// draws that part of the picture.
#pragma once

#include <string>

#include "gray_frame.h"
#include "picture_fit.h"
#include "text_render.h"

namespace makeshow {

// The pixels a cell is drawn from, across and down.
extern const int kShapeCellWidth;
extern const int kShapeCellHeight;

// Draws a video's frames in order, as one run: what stands still in the picture stands still in
// the text.
class ShapeFrames {
  public:
    // `box` is where the picture goes, the bars around it staying dark; `charset` the characters
    // to draw with (empty: every printable one).
    ShapeFrames(const PictureBox& box, bool invert, const std::string& charset);

    // The next frame's 2,460 bytes; `picture` is the box at 8x16 pixels a cell.
    std::string Next(const GrayFrame& picture);

  private:
    PictureBox box_;
    bool invert_;
    textrender::FrameRun run_;
};

}  // namespace makeshow
