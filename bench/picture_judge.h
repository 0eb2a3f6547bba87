// How a text picture is judged against its source, as a viewer sees it: the text drawn with the
// cell drawer into the 640x480 canvas in a terminal's glyphs, both blurred, then SSIM. Shared by
// the picture benchmarks.
#pragma once

#include <string>
#include <vector>

#include "cell_grid.h"

namespace judge {

using Image = std::vector<float>;  // kCanvasWidth x kCanvasHeight, 0 .. 255

// A 640x480 8-bit PGM; false when it is anything else.
bool ReadPgm(const std::string& path, Image& image);
// The panels side by side, each 640x480.
void WritePgm(const std::string& path, const std::vector<Image>& panels);

// A tool's output as the 80x30 grid: colour escapes dropped, anything but printable ASCII a
// space. `found` tells whether the file could be read.
std::string ReadGrid(const std::string& path, bool& found);

// The terminal's glyphs: the text renderer's, 8x16 pixels a cell.
const celldraw::CellFont& TerminalFont();

// The text as a viewer's screen shows it, white on black, brightness scaled so that a cell of
// the inkiest character counts as white.
Image Draw(const std::string& grid);

Image Blur(const Image& image, float sigma);

// Mean SSIM with the usual 11x11 Gaussian window (sigma 1.5) and constants.
double Ssim(const Image& a, const Image& b);

struct Score {
    double blur4 = 0, blur2 = 0, plain = 0;
};

// The text judged at the viewer's distance (4 px), nearer (2 px) and pixel for pixel.
Score Judge(const Image& source, const Image& text);
// At the viewer's distance only.
double JudgeFromAfar(const Image& source, const Image& text);

}  // namespace judge
