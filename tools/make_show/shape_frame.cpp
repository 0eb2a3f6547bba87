/*
 * Places each picture at its box on a fresh canvas, has the text renderer turn the canvas into
 * characters, and breaks those into rows ending in CR LF. One renderer run serves all calls, so
 * frames must be passed in order.
 */
#include "shape_frame.h"

namespace makeshow {

const int kShapeCellWidth = show_format::kCellWidth;
const int kShapeCellHeight = show_format::kCellHeight;

ShapeFrames::ShapeFrames(const PictureBox& box, bool invert, const std::string& charset)
    : box_(box), invert_(invert), run_({.charset = charset}) {}

std::string ShapeFrames::Next(const GrayFrame& picture) {
    using namespace show_format;
    textrender::GreyImage canvas;
    const int left = box_.left * kCellWidth;
    const int top = box_.top * kCellHeight;
    // Pixels past the canvas edge are dropped, and inversion touches the picture alone, not the
    // bars.
    for (int y = 0; y < picture.rows && top + y < kCanvasHeight; ++y) {
        for (int x = 0; x < picture.columns && left + x < kCanvasWidth; ++x) {
            const uint8_t luma = picture.at(x, y);
            canvas.at(left + x, top + y) = invert_ ? uint8_t(255 - luma) : luma;
        }
    }
    const std::string characters = run_.Render(canvas);
    std::string text;
    text.reserve(kFrameBytes);
    for (int row = 0; row < kRows; ++row) {
        text.append(characters, size_t(row * kColumns), size_t(kColumns));
        text += "\r\n";
    }
    return text;
}

}  // namespace makeshow
