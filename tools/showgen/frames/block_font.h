// The show's own block letters: 5x7 pixel glyphs that scale to any size, so
// titles can zoom smoothly.
#pragma once

#include <string_view>

#include "frames/canvas.h"

namespace showgen {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = 6;  // one pixel of space between letters

// True when pixel (px, py) of the glyph for `c` is ink. Unknown characters are blank.
bool GlyphPixel(char c, int px, int py);

// Draws one glyph with its top-left corner at (x, y) in cells, each glyph pixel
// `pixel_w` columns by `pixel_h` rows. `lit` false cuts the glyph out instead.
void DrawGlyph(Canvas& canvas, char c, double x, double y, double pixel_w, double pixel_h,
               bool lit = true);

// Width in cells of a line of text at the given pixel width.
double TextWidth(std::string_view text, double pixel_w);

// Draws a line of text centred on (cx, cy) in cells.
void DrawText(Canvas& canvas, std::string_view text, double cx, double cy, double pixel_w,
              double pixel_h, bool lit = true);

// Big titles: glyph pixel columns 2, 1, 2, 1, 2 cells wide with two blank
// columns between letters, so every stem is as thick as its neighbours.
// "STARSHOW" comes out 78 columns wide.
inline constexpr int kTitleAdvance = 10;
double TitleWidth(std::string_view text);
void DrawTitleGlyph(Canvas& canvas, char c, int x, double y, double pixel_h, bool lit = true);
void DrawTitle(Canvas& canvas, std::string_view text, double cx, double cy, double pixel_h,
               bool lit = true);
// A title at `size` (1 = full): scaled smoothly while it grows, crisp when full.
void DrawTitleZoomed(Canvas& canvas, std::string_view text, double cx, double cy, double pixel_h,
                     double size);

}  // namespace showgen
