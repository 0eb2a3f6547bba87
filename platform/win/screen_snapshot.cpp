/*
 * Saves a screen's visible cells, cursor and colours, and writes them to the same or another
 * screen. Positions are taken relative to the window, so the two windows may lie at different
 * places in their buffers. Unless all three reads in Take succeed, PutBack does nothing.
 */
#include "screen_snapshot.h"

#include <algorithm>

#include "console_cells.h"

namespace platform {
namespace {

// The edges are inclusive: columns 0 to 79 make 80.
int Width(const SMALL_RECT& window) {
    return window.Right - window.Left + 1;
}

int Height(const SMALL_RECT& window) {
    return window.Bottom - window.Top + 1;
}

}  // namespace

void ScreenSnapshot::Take(HANDLE screen) {
    taken_ = GetConsoleScreenBufferInfo(screen, &info_) && GetConsoleCursorInfo(screen, &cursor_) &&
             ReadCells(screen, info_.srWindow, cells_);
}

void ScreenSnapshot::PutBack(HANDLE screen) const {
    if (!taken_) return;
    CONSOLE_SCREEN_BUFFER_INFO now = {};
    if (!GetConsoleScreenBufferInfo(screen, &now)) return;
    // At the same place in the window, as much of it as the window now holds.
    const int width = std::min(Width(info_.srWindow), Width(now.srWindow));
    const int height = std::min(Height(info_.srWindow), Height(now.srWindow));
    if (width <= 0 || height <= 0) return;
    const SMALL_RECT region{now.srWindow.Left, now.srWindow.Top,
                            static_cast<SHORT>(now.srWindow.Left + width - 1),
                            static_cast<SHORT>(now.srWindow.Top + height - 1)};
    // The row length stays the saved window's even where the region is narrower; otherwise each
    // row would start at the wrong cell.
    WriteCells(screen, cells_, Width(info_.srWindow), region, CellText::kWide);
    // With the saved window's top at 100, a cursor at 120 is in row 20; a window now 15 high holds
    // it to 14.
    const int row = std::clamp(info_.dwCursorPosition.Y - info_.srWindow.Top, 0, height - 1);
    const int column = std::clamp(info_.dwCursorPosition.X - info_.srWindow.Left, 0, width - 1);
    SetConsoleCursorPosition(screen, COORD{static_cast<SHORT>(now.srWindow.Left + column),
                                           static_cast<SHORT>(now.srWindow.Top + row)});
    SetConsoleTextAttribute(screen, info_.wAttributes);
    SetConsoleCursorInfo(screen, &cursor_);
}

}  // namespace platform
