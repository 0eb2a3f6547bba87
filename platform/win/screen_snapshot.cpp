#include "screen_snapshot.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

int Width(const SMALL_RECT& window) {
    return window.Right - window.Left + 1;
}

int Height(const SMALL_RECT& window) {
    return window.Bottom - window.Top + 1;
}

bool ReadWindow(HANDLE screen, const SMALL_RECT& window, std::vector<CHAR_INFO>& cells) {
    cells.resize(static_cast<size_t>(Width(window)) * static_cast<size_t>(Height(window)));
    SMALL_RECT region = window;
    return ReadConsoleOutputA(
               screen, cells.data(),
               COORD{static_cast<SHORT>(Width(window)), static_cast<SHORT>(Height(window))},
               COORD{0, 0}, &region) != 0;
}

}  // namespace

void ScreenSnapshot::Take(HANDLE screen) {
    taken_ = GetConsoleScreenBufferInfo(screen, &info_) && GetConsoleCursorInfo(screen, &cursor_) &&
             Width(info_.srWindow) > 0 && Height(info_.srWindow) > 0 &&
             ReadWindow(screen, info_.srWindow, cells_);
}

bool ScreenSnapshot::Shows(HANDLE screen) const {
    if (!taken_) return true;  // nothing known to put back
    CONSOLE_SCREEN_BUFFER_INFO now = {};
    std::vector<CHAR_INFO> cells;
    if (!GetConsoleScreenBufferInfo(screen, &now) ||
        std::memcmp(&now.srWindow, &info_.srWindow, sizeof now.srWindow) != 0 ||
        now.dwCursorPosition.X != info_.dwCursorPosition.X ||
        now.dwCursorPosition.Y != info_.dwCursorPosition.Y ||
        !ReadWindow(screen, info_.srWindow, cells)) {
        return false;
    }
    return std::memcmp(cells.data(), cells_.data(), cells.size() * sizeof(CHAR_INFO)) == 0;
}

void ScreenSnapshot::PutBack(HANDLE screen) const {
    if (!taken_) return;
    CONSOLE_SCREEN_BUFFER_INFO now = {};
    if (!GetConsoleScreenBufferInfo(screen, &now)) return;
    // At the same place in the window, as much of it as the window now holds.
    const int width = std::min(Width(info_.srWindow), Width(now.srWindow));
    const int height = std::min(Height(info_.srWindow), Height(now.srWindow));
    SMALL_RECT region{now.srWindow.Left, now.srWindow.Top,
                      static_cast<SHORT>(now.srWindow.Left + width - 1),
                      static_cast<SHORT>(now.srWindow.Top + height - 1)};
    WriteConsoleOutputA(screen, cells_.data(),
                        COORD{static_cast<SHORT>(Width(info_.srWindow)),
                              static_cast<SHORT>(Height(info_.srWindow))},
                        COORD{0, 0}, &region);
    const int row = std::clamp(info_.dwCursorPosition.Y - info_.srWindow.Top, 0, height - 1);
    const int column = std::clamp(info_.dwCursorPosition.X - info_.srWindow.Left, 0, width - 1);
    SetConsoleCursorPosition(screen, COORD{static_cast<SHORT>(now.srWindow.Left + column),
                                           static_cast<SHORT>(now.srWindow.Top + row)});
    SetConsoleTextAttribute(screen, info_.wAttributes);
    SetConsoleCursorInfo(screen, &cursor_);
}

}  // namespace platform
