// Turns a grey picture into a frame of text: each 8x16 cell of the picture becomes the printable
// ASCII character whose glyph best reproduces the cell's shape and brightness.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "show_format.h"

namespace textrender {

// A grey picture, row by row: 0 black .. 255 white.
struct GreyImage {
    int width = show_format::kCanvasWidth;
    int height = show_format::kCanvasHeight;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(width) * size_t(height), 0);

    uint8_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

struct RenderOptions {
    // The characters that may be used; empty means every printable ASCII character. A space is
    // always allowed.
    std::string charset;
};

// Renders a picture of show_format::kCanvasWidth x kCanvasHeight pixels (white on black) to
// show_format::kFrameCharacters characters, row by row, without line ends.
std::string RenderFrame(const GreyImage& picture, const RenderOptions& options = {});

// Renders the frames of a moving picture one after another. A cell keeps its character from the
// frame before while that still draws it nearly as well as the best one, so the noise of a camera
// or a codec does not make the text boil; where the picture really changes the cell follows at
// once, and a cut (most of the picture changed) is drawn as that picture alone. The same frames
// give the same text every time.
class FrameRun {
  public:
    explicit FrameRun(RenderOptions options = {});

    // The next frame's characters, laid out as RenderFrame's.
    std::string Render(const GreyImage& picture);

  private:
    RenderOptions options_;
    std::string previous_;      // the frame before's text; empty before the first
    std::vector<float> tones_;  // the frame before's cells' mean brightness
};

// The other way: show_format::kFrameCharacters characters, row by row, drawn as a terminal shows
// them with the glyph table's font, white ink on black. Anything not printable is drawn blank.
GreyImage DrawFrame(std::string_view characters);

}  // namespace textrender
