#include "console_painter.h"

#include <algorithm>

#include "console_placement.h"

namespace platform {
namespace {

constexpr int kMostCellsAWrite = 8000;

}  // namespace

void ConsolePainter::Paint(HANDLE screen, const VirtualConsole& console) {
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!GetConsoleScreenBufferInfo(screen, &info)) return;
    const SMALL_RECT window = info.srWindow;
    const int width = window.Right - window.Left + 1;
    const int height = window.Bottom - window.Top + 1;
    if (width <= 0 || height <= 0) return;

    // The whole window in one write: the blanks around the picture too, so that a window that
    // changed size shows no remains of an earlier place.
    CHAR_INFO blank = {};
    blank.Char.AsciiChar = ' ';
    blank.Attributes = info.wAttributes;
    cells_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), blank);
    const ConsolePlacement place = PlaceConsole(console.columns(), console.rows(), width, height);
    for (int r = 0; r < place.rows; ++r) {
        const std::string& row = console.Row(r);
        CHAR_INFO* out = &cells_[static_cast<size_t>(place.top + r) * static_cast<size_t>(width) +
                                 static_cast<size_t>(place.left)];
        for (int c = 0; c < place.columns; ++c) out[c].Char.AsciiChar = row[static_cast<size_t>(c)];
    }
    Write(screen, window);
}

void ConsolePainter::Write(HANDLE screen, const SMALL_RECT& window) {
    const int width = window.Right - window.Left + 1;
    const int height = window.Bottom - window.Top + 1;
    const COORD size{static_cast<SHORT>(width), static_cast<SHORT>(height)};
    SMALL_RECT region = window;
    if (WriteConsoleOutputA(screen, cells_.data(), size, COORD{0, 0}, &region)) return;
    // Older consoles refuse a block of more than about 64 KB: a very large window goes in bands.
    const int band = std::max(kMostCellsAWrite / width, 1);
    for (int top = 0; top < height; top += band) {
        region = SMALL_RECT{window.Left, static_cast<SHORT>(window.Top + top), window.Right,
                            static_cast<SHORT>(window.Top + std::min(top + band, height) - 1)};
        WriteConsoleOutputA(screen, cells_.data(), size, COORD{0, static_cast<SHORT>(top)},
                            &region);
    }
}

}  // namespace platform
