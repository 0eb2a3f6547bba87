// The printable ASCII characters as a terminal draws them in the show's 8x16 cells: coverage of
// each pixel, 0 (background) .. 255 (ink), row by row. Made from DejaVu Sans Mono by
// glyphs/make_glyph_table.
#pragma once

#include <cstdint>

#include "show_format.h"

namespace textrender {

inline constexpr char kFirstGlyph = 0x20;               // space
inline constexpr int kGlyphCount = 0x7f - kFirstGlyph;  // space .. '~'
inline constexpr int kGlyphPixels = show_format::kCellWidth * show_format::kCellHeight;

extern const uint8_t kGlyphCoverage[kGlyphCount][kGlyphPixels];

}  // namespace textrender
