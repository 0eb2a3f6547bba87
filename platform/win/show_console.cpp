#include "show_console.h"

#include <cstdio>
#include <string>

#include "console_painter.h"
#include "frame_pacing.h"
#include "interrupt.h"
#include "output_catch.h"
#include "platform/api.h"
#include "screen_snapshot.h"
#include "show_format.h"
#include "virtual_console.h"
#include "wait_timer.h"

namespace platform::show_console {
namespace {

// Into a pipe or a file, each frame goes over in one write: the C runtime hands an unbuffered
// stream over a character at a time.
char output_buffer[4 * show_format::kFrameCharacters];

constexpr int kLongestCommandWaitMs = 2000;

bool prepared = false;
HANDLE user_screen = nullptr;  // the console screen the program found, left as it was
HANDLE show_screen = nullptr;  // the show's own, while it is on
bool frame_shown = false;

OutputCatch& Catch() {
    static OutputCatch output;
    return output;
}

// What a console of the set size holds after the program's output; "mode" sets its size.
VirtualConsole& Held() {
    static VirtualConsole console;
    return console;
}

// Forgets what the C runtime holds for standard output, as a flush leaves it but unwritten.
void DropHeldOutput() {
    stdout->_ptr = stdout->_base;
    stdout->_cnt = 0;
}

ScreenSnapshot& UserScreen() {
    static ScreenSnapshot snapshot;
    return snapshot;
}

ConsolePainter& Painter() {
    static ConsolePainter painter;
    return painter;
}

// A screen of the show's own, which the console commands and their children may use too.
HANDLE NewScreen() {
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    const HANDLE screen =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherited, CONSOLE_TEXTMODE_BUFFER, nullptr);
    return screen == INVALID_HANDLE_VALUE ? nullptr : screen;
}

void HideCursor(HANDLE screen) {
    CONSOLE_CURSOR_INFO cursor = {};
    if (!GetConsoleCursorInfo(screen, &cursor)) return;
    cursor.bVisible = FALSE;
    SetConsoleCursorInfo(screen, &cursor);
}

// The user's own screen shown again, or where the console cannot go back to it, what it showed
// put back on the screen that is shown. The show's screen is not closed: on such a console it is
// the one shown.
void GiveScreenBack() {
    SetConsoleActiveScreenBuffer(user_screen);
    if (!UserScreen().Shows(user_screen)) UserScreen().PutBack(user_screen);
}

}  // namespace

void Prepare() {
    if (prepared) return;
    prepared = true;
    CatchInterrupts();
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(out, &mode)) return;  // a pipe or a file
    // A handle of the show's own: standard output's is closed when the output is caught.
    HANDLE user = nullptr;
    const HANDLE process = GetCurrentProcess();
    if (!DuplicateHandle(process, out, process, &user, 0, FALSE, DUPLICATE_SAME_ACCESS)) return;
    const HANDLE screen = NewScreen();
    if (screen == nullptr || !Catch().Begin()) {
        if (screen != nullptr) CloseHandle(screen);
        CloseHandle(user);
        return;
    }
    user_screen = user;
    show_screen = screen;
    // The show's screen starts as a copy of what the user sees, so nothing flashes blank while
    // the console commands run and the music starts before the first frame.
    UserScreen().Take(user_screen);
    UserScreen().PutBack(show_screen);
    HideCursor(show_screen);
    SetConsoleActiveScreenBuffer(show_screen);
}

int RunCommand(const char* command, const ConsoleCommand& parsed) {
    Prepare();
    if (show_screen == nullptr) {
        std::fflush(nullptr);
        return std::system(command);
    }
    Held().Write(Catch().Take());
    const int status = Catch().RunWith(show_screen, command);
    // The console the show holds takes the size the show asks for, whether or not the window
    // could take it (Windows Terminal and Wine's console keep theirs).
    if (parsed.verb == ConsoleCommand::Verb::kMode && parsed.valid) {
        Held().Resize(parsed.columns, parsed.rows);
    }
    return status;
}

void PresentFrame() {
    Prepare();
    // A frame the music has already passed is not drawn late, nor written to a stream.
    const bool show = frame_clock::WaitForNextFrame();
    if (show_screen != nullptr) {
        const std::string frame = Catch().Take();
        if (!show) return;
        Held().Write(frame);
        Painter().Paint(show_screen, Held());
        Held().Clear();
        frame_shown = true;
    } else if (!show) {
        DropHeldOutput();
    } else {
        // The frame and its clear go out together, so that a frame left out later takes no
        // clear of a frame that was shown with it.
        std::fputc('\f', stdout);  // a clear, in a stream
        std::fflush(stdout);
    }
}

void Restore() {
    if (!prepared) return;
    if (show_screen != nullptr) {
        // The last frame stands for its whole period, as every other one does.
        if (frame_shown) frame_clock::WaitForNextFrame();
        Held().Write(Catch().Take());
        Catch().End();
        GiveScreenBack();
        show_screen = nullptr;
        std::fputs(Held().TextToCursor().c_str(), stdout);
    }
    std::fflush(stdout);
    frame_clock::RestoreTimerResolution();
}

void RestoreAfterInterrupt() {
    if (show_screen != nullptr) {
        // A console command the interrupt also ends ("color" recolours the screen it is given)
        // is let finish first, so that it cannot change the user's screen once it is back.
        for (int waited = 0; Catch().CommandRunning() && waited < kLongestCommandWaitMs;
             waited += 10) {
            ::Sleep(10);
        }
        GiveScreenBack();
    }
    frame_clock::RestoreTimerResolution();
}

}  // namespace platform::show_console
