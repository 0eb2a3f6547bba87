/*
 * Copies rectangles of character cells between a console screen and a flat vector that holds them
 * row after row. ReadCells and WriteCells work out the block's size and hand the console call to
 * InBlockOrBands, which falls back to bands of rows when the whole transfer fails.
 */
#include "console_cells.h"

#include "console_bands.h"

namespace platform {
namespace {

// `transfer(from, region)` moves the cells at `from` in the block to or from `region` of the
// screen: the whole region at once, else band by band.
template <typename Transfer>
bool InBlockOrBands(const SMALL_RECT& region, Transfer transfer) {
    // A copy, because the console call writes the rectangle it really used back through the
    // pointer, and the bands need `region` unaltered.
    SMALL_RECT whole = region;
    if (transfer(COORD{0, 0}, &whole)) return true;
    bool all = true;
    for (const RowBand& band :
         RowBands(region.Right - region.Left + 1, region.Bottom - region.Top + 1)) {
        // Both edges are inclusive: with region.Top 5, a band of 4 rows at 10 covers screen rows
        // 15 to 18.
        SMALL_RECT part{region.Left, static_cast<SHORT>(region.Top + band.top), region.Right,
                        static_cast<SHORT>(region.Top + band.top + band.rows - 1)};
        // A failed band does not stop the later ones, but makes the result false.
        all &= transfer(COORD{0, static_cast<SHORT>(band.top)}, &part) != FALSE;
    }
    return all;
}

}  // namespace

bool ReadCells(HANDLE screen, const SMALL_RECT& window, std::vector<CHAR_INFO>& cells) {
    const int width = window.Right - window.Left + 1;
    const int height = window.Bottom - window.Top + 1;
    if (width <= 0 || height <= 0) return false;
    cells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), CHAR_INFO{});
    const COORD size{static_cast<SHORT>(width), static_cast<SHORT>(height)};
    return InBlockOrBands(window, [&](COORD from, SMALL_RECT* part) {
        return ReadConsoleOutputW(screen, cells.data(), size, from, part);
    });
}

// The block's height follows from `width`: 2000 cells at width 80 make 25 rows.
bool WriteCells(HANDLE screen, const std::vector<CHAR_INFO>& cells, int width,
                const SMALL_RECT& region, CellText text) {
    if (width <= 0 || cells.size() % static_cast<size_t>(width) != 0) return false;
    const COORD size{static_cast<SHORT>(width), static_cast<SHORT>(cells.size() / width)};
    return InBlockOrBands(region, [&](COORD from, SMALL_RECT* part) {
        return text == CellText::kWide
                   ? WriteConsoleOutputW(screen, cells.data(), size, from, part)
                   : WriteConsoleOutputA(screen, cells.data(), size, from, part);
    });
}

}  // namespace platform
