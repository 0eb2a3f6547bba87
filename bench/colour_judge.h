// How a coloured text picture is judged against its colour source, as a viewer sees it: the
// text drawn in its colours with the terminal's glyphs, then SSIM on the lightness and the
// distance of the blurred chroma (bench/pictures).
#pragma once

#include <string>
#include <vector>

#include "cell_grid.h"
#include "picture_judge.h"

namespace judge {

// Colour pictures: red, green and blue a pixel, 0 .. 255, kCanvasWidth x kCanvasHeight.
using ColourImage = std::vector<float>;

// A 640x480 8-bit PPM; false when it is anything else.
bool ReadPpm(const std::string& path, ColourImage& image);
// The panels side by side, each 640x480.
void WritePpm(const std::string& path, const std::vector<ColourImage>& panels);

// A tool's coloured output as the 80x30 grid as a terminal shows it: UTF-8 characters, each in
// the colours its SGR escapes set (24-bit, 256 and 16 colours, foreground and background,
// reverse; bold a bright foreground and blink a bright background, as 16-colour pictures mean
// them), the terminal's own white on black where none is set.
celldraw::CellGrid ReadColourGrid(const std::string& path, bool& found);

// The grid drawn in its colours with the terminal's glyphs.
ColourImage DrawColours(const celldraw::CellGrid& grid);

struct ColourScore {
    double lightness = 0;  // SSIM at 4 px on OKLab lightness: higher is better
    double chroma = 0;     // mean OKLab chroma distance x 100 after a 4 px blur: lower is better
};

// The coloured text judged at the viewer's distance: its lightness as Judge's 4 px figure, and
// its colour as the distance of the two pictures' chroma (a, b of OKLab), each blurred by 4 px
// in linear light, as the eye mixes it from afar.
ColourScore JudgeColours(const ColourImage& source, const ColourImage& text);

}  // namespace judge
