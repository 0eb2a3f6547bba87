// The show's own block letters, each glyph a grid of ink pixels seven high: a plain face five
// wide for the countdown's digits, and a bold face for the titles' letters, whose
// upright strokes are two pixels wide so that on the screen's tall cells they are as heavy as
// the level ones.
#pragma once

namespace showgen {

enum class Face { kPlain, kBold };

inline constexpr int kGlyphHeight = 7;

// Pixels across the glyph for `c`: five in the plain face; in the bold face as its shape needs,
// and none for a character it lacks.
int GlyphWidth(Face face, char c);

// True when pixel (px, py) of the glyph for `c` is ink. Unknown characters are blank.
bool GlyphPixel(Face face, char c, int px, int py);

}  // namespace showgen
