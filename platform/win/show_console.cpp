#include "show_console.h"

#include <cstdio>

#include "frame_clock.h"
#include "platform/api.h"
#include "show_format.h"
#include "show_timing.h"

namespace platform::show_console {
namespace {

// The console draws what it is given one write at a time, and the C runtime's formatted output
// hands an unbuffered stream over a character at a time: 2,400 writes and redraws a frame. Held
// in a buffer that a frame and what follows it fit in, each frame goes over in one write.
char output_buffer[4 * show_format::kFrameCharacters];

bool prepared = false;
HANDLE console = nullptr;  // standard output, when it is a console
DWORD original_mode = 0;
CONSOLE_CURSOR_INFO original_cursor = {};
bool picture_shown = false;

// The top left of the console's window (the buffer may be taller than the window).
COORD WindowHome(CONSOLE_SCREEN_BUFFER_INFO* info) {
    if (!GetConsoleScreenBufferInfo(console, info)) return COORD{0, 0};
    return COORD{info->srWindow.Left, info->srWindow.Top};
}

void ClearWindow() {
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    const COORD home = WindowHome(&info);
    const SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
    DWORD written = 0;
    for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
        const COORD start{home.X, row};
        FillConsoleOutputCharacterA(console, ' ', static_cast<DWORD>(width), start, &written);
        FillConsoleOutputAttribute(console, info.wAttributes, static_cast<DWORD>(width), start,
                                   &written);
    }
    SetConsoleCursorPosition(console, home);
}

// Forgets what the C runtime holds for standard output, as a flush leaves it but unwritten.
void DropHeldOutput() {
    stdout->_ptr = stdout->_base;
    stdout->_cnt = 0;
}

void RestoreSettings() {
    if (console != nullptr) {
        SetConsoleCursorInfo(console, &original_cursor);
        SetConsoleMode(console, original_mode);
    }
    frame_clock::EndShowTiming();
}

}  // namespace

void Prepare() {
    if (prepared) return;
    prepared = true;
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!GetConsoleMode(out, &original_mode) || !GetConsoleCursorInfo(out, &original_cursor)) {
        return;  // a pipe or a file
    }
    console = out;
    CONSOLE_CURSOR_INFO hidden = original_cursor;
    hidden.bVisible = FALSE;
    SetConsoleCursorInfo(console, &hidden);
    // Where the console has this mode (Windows 10 and later), the cursor waits after the last
    // cell instead of moving to a new line, so a frame's last character does not scroll the
    // picture up a line.
    SetConsoleMode(console, original_mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void PresentFrame() {
    Prepare();
    if (!frame_clock::WaitForNextFrame()) {
        DropHeldOutput();  // the music has passed this frame: it is not drawn late
        return;
    }
    if (console != nullptr) {
        CONSOLE_SCREEN_BUFFER_INFO info = {};
        SetConsoleCursorPosition(console, WindowHome(&info));
        std::fflush(stdout);
        picture_shown = true;
    } else {
        std::fflush(stdout);
        std::fputc('\f', stdout);  // a clear, in a stream
    }
}

void Restore() {
    if (!prepared) return;
    if (console != nullptr && picture_shown) {
        ClearWindow();
        picture_shown = false;
    }
    std::fflush(stdout);
    RestoreSettings();
}

void RestoreAfterInterrupt() {
    RestoreSettings();
}

}  // namespace platform::show_console
