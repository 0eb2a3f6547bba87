#pragma once
// Consoles before Windows 8 refuse to read or write a block of cells of more than about 64 KB at
// once: a window that large goes in bands of whole rows, each small enough.

#include <algorithm>
#include <vector>

namespace platform {

// Cells a band may hold: 8,000 cells of 4 bytes each keep well under the limit.
inline constexpr int kMostCellsABand = 8000;

struct RowBand {
    int top = 0;   // its first row, from the window's top
    int rows = 0;  // how many rows it holds
};

// The bands that cover a window of `width` x `height` cells, top to bottom; at least one row
// each, however wide the window.
inline std::vector<RowBand> RowBands(int width, int height) {
    std::vector<RowBand> bands;
    if (width <= 0 || height <= 0) return bands;
    const int band = std::max(kMostCellsABand / width, 1);
    for (int top = 0; top < height; top += band)
        bands.push_back({top, std::min(band, height - top)});
    return bands;
}

}  // namespace platform
