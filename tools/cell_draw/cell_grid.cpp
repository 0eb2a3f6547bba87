/*
 * Places glyph cells side by side in one coverage plane, then blends two colours through that
 * plane. Colouring runs as a second pass that works back from a pixel's index to its cell, so the
 * copying code needs no knowledge of colour. The character string must hold at least rows *
 * columns entries.
 */
#include "cell_grid.h"

#include <cstring>

namespace celldraw {

void DrawCoverage(const CellFont& font, int columns, int rows, std::u32string_view characters,
                  uint8_t* plane, size_t stride) {
    const int cw = font.cell_width(), ch = font.cell_height();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const uint8_t* glyph = font.Glyph(characters[size_t(row) * columns + column]);
            uint8_t* to = plane + size_t(row) * ch * stride + size_t(column) * cw;
            for (int y = 0; y < ch; ++y) std::memcpy(to + y * stride, glyph + y * cw, size_t(cw));
        }
    }
}

std::vector<uint8_t> DrawColours(const CellFont& font, const CellGrid& grid) {
    const int cw = font.cell_width(), ch = font.cell_height();
    const size_t width = size_t(grid.columns) * cw;
    std::vector<uint8_t> coverage(width * size_t(grid.rows) * ch);
    DrawCoverage(font, grid.columns, grid.rows, grid.characters, coverage.data(), width);
    std::vector<uint8_t> rgb(coverage.size() * 3);
    for (size_t i = 0; i < coverage.size(); ++i) {
        // With 80 columns of 8x16 cells, pixel 10250 lies in pixel row 16 at x 10, so its cell is
        // 1 * 80 + 1 = 81.
        const size_t cell = i / width / size_t(ch) * size_t(grid.columns) + i % width / size_t(cw);
        const Rgb ink = grid.ink.empty() ? Rgb{255, 255, 255} : grid.ink[cell];
        const Rgb paper = grid.paper.empty() ? Rgb{} : grid.paper[cell];
        const int a = coverage[i];
        // Adding 127 rounds to nearest; coverage 0 gives exactly the paper and 255 exactly the
        // ink.
        rgb[3 * i] = uint8_t((paper.r * (255 - a) + ink.r * a + 127) / 255);
        rgb[3 * i + 1] = uint8_t((paper.g * (255 - a) + ink.g * a + 127) / 255);
        rgb[3 * i + 2] = uint8_t((paper.b * (255 - a) + ink.b * a + 127) / 255);
    }
    return rgb;
}

}  // namespace celldraw
