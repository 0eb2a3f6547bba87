// A frame of the show's text: lit cells from the picture, by a threshold or by ordered
// dithering, laid out in the 80x30 grid with dark bars around the picture.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gray_frame.h"
#include "picture_fit.h"

namespace makeshow {

// Each cell by the shape of a character (the text renderer), or lit or dark.
enum class Shading { kShapes, kSceneThreshold, kDither };

struct CellStyle {
    char lit = '*';
    char dark = ' ';
    bool invert = false;  // the picture's dark parts lit instead of its bright ones
};

// Cells the show can print as one character each: printable ASCII, so no NUL, CR or LF and
// no byte that would break the 80-column lines. Empty when fine, else the fault in words.
// For the lit and dark styles, `chars` is two, lit then dark; for shapes, any number.
std::string CheckCellCharacters(std::string_view chars, Shading shading = Shading::kDither);

// Whether each cell is lit (1) or dark (0), row by row: brighter than `threshold`.
std::vector<uint8_t> ThresholdCells(const GrayFrame& picture, int threshold);

// Whether each cell is lit, by a 4x4 Bayer matrix: grey levels become the share of lit cells.
std::vector<uint8_t> DitherCells(const GrayFrame& picture);

// The frame's 2,460 bytes: 30 lines of 80 characters, each followed by CR LF. The picture's
// cells (`lit`, columns x rows of `box`) go in the box; the bars around it are dark.
std::string LayOutFrame(const std::vector<uint8_t>& lit, const PictureBox& box,
                        const CellStyle& style);

// Every frame's text, in order, to `emit`: thresholds chosen per scene, or dithered.
void RenderFrames(const std::vector<GrayFrame>& frames, const PictureBox& box, Shading shading,
                  const CellStyle& style, const std::function<void(const std::string&)>& emit);

}  // namespace makeshow
