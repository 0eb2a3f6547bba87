// A grid of characters drawn into pixels with a CellFont: the glyphs' coverage alone, or the
// cells in their ink and paper colours as a terminal shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cell_font.h"

namespace celldraw {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The grid's cells row by row: each character, and its ink (foreground) and paper (background)
// colours; without colours, white ink on black paper.
struct CellGrid {
    int columns = 0;
    int rows = 0;
    std::u32string characters;
    std::vector<Rgb> ink;    // empty, or one a cell
    std::vector<Rgb> paper;  // empty, or one a cell
};

// Each cell's glyph copied into `plane`, `stride` bytes a row: coverage 0 .. 255.
void DrawCoverage(const CellFont& font, int columns, int rows, std::u32string_view characters,
                  uint8_t* plane, size_t stride);

// The grid as red, green and blue bytes a pixel, row by row: each pixel its cell's paper mixed
// with its ink by the glyph's coverage.
std::vector<uint8_t> DrawColours(const CellFont& font, const CellGrid& grid);

}  // namespace celldraw
