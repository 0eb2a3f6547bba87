// The show's own block letters: 5x7 pixel glyphs for titles and digits.
#pragma once

namespace showgen {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// True when pixel (px, py) of the glyph for `c` is ink. Unknown characters are blank.
bool GlyphPixel(char c, int px, int py);

}  // namespace showgen
