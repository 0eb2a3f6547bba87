#pragma once
// A console screen's cells read and written as blocks: in one call, or where the console refuses
// a block so large, in bands of rows.

#include <vector>

#include "platform/api.h"

namespace platform {

// How the cells' characters are given: in the console's code page, or as UTF-16, which keeps
// every character a cell can hold.
enum class CellText { kCodePage, kWide };

// `window`'s cells, row after row, as UTF-16.
bool ReadCells(HANDLE screen, const SMALL_RECT& window, std::vector<CHAR_INFO>& cells);

// Puts `cells`, rows of `width`, over `region` (no wider than `width`) from their top left.
bool WriteCells(HANDLE screen, const std::vector<CHAR_INFO>& cells, int width,
                const SMALL_RECT& region, CellText text);

}  // namespace platform
