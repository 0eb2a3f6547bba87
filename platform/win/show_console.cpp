#include "show_console.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console_cells.h"
#include "console_painter.h"
#include "interrupt.h"
#include "interrupt_gate.h"
#include "output_catch.h"
#include "platform/api.h"
#include "platform_half.h"
#include "screen_snapshot.h"
#include "show_format.h"
#include "show_time.h"
#include "virtual_console.h"
#include "wait_timer.h"

namespace platform::show_console {
namespace {

// Into a pipe or a file, each frame goes over in one write: the C runtime hands an unbuffered
// stream over a character at a time.
char output_buffer[4 * show_format::kFrameCharacters];

constexpr int kLongestCommandWaitMs = 2000;

bool prepared = false;
bool piped = false;            // standard output is a pipe or a file, not a console
HANDLE user_screen = nullptr;  // the console screen the program found, left as it was
HANDLE show_screen = nullptr;  // the show's own, while it is on
bool frame_shown = false;
std::atomic<bool> command_running{false};
std::string errors_written;  // what the program wrote to standard error during the show

// The program's standard output, caught while the show is on.
OutputCatch& CaughtOutput() {
    static OutputCatch output(stdout, STD_OUTPUT_HANDLE);
    return output;
}

// Standard error is held too while the show is on, and written on the user's screen when it is
// back: on a console that has no way back to that screen (Wine's), a line written during the show
// would be painted over.
OutputCatch& Errors() {
    static OutputCatch errors(stderr, STD_ERROR_HANDLE);
    return errors;
}

// What a console of the set size holds after the program's output; "mode" sets its size.
VirtualConsole& ConsoleBuffer() {
    static VirtualConsole console;
    return console;
}

// Forgets what the C runtime holds for standard output, as a flush leaves it but unwritten.
void DropUnwrittenOutput() {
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

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != FALSE;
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

// Whether two handles show the same window of the same cells.
bool SameCells(HANDLE one, HANDLE other) {
    CONSOLE_SCREEN_BUFFER_INFO a = {}, b = {};
    std::vector<CHAR_INFO> cells_a, cells_b;
    return GetConsoleScreenBufferInfo(one, &a) && GetConsoleScreenBufferInfo(other, &b) &&
           std::memcmp(&a.srWindow, &b.srWindow, sizeof a.srWindow) == 0 &&
           ReadCells(one, a.srWindow, cells_a) && ReadCells(other, b.srWindow, cells_b) &&
           std::memcmp(cells_a.data(), cells_b.data(), cells_a.size() * sizeof(CHAR_INFO)) == 0;
}

// The user's own screen shown again, as it is: with all that was written on it during the show.
// Where the console has no way back to it, the user's handle reads what the show left on the
// screen shown; there what the user's screen showed is put back.
void GiveScreenBack() {
    const bool no_way_back = SameCells(user_screen, show_screen);
    SetConsoleActiveScreenBuffer(user_screen);
    if (no_way_back) UserScreen().PutBack(user_screen);
}

}  // namespace

void Prepare() {
    if (prepared) return;
    prepared = true;
    CatchInterrupts();
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    piped = !IsConsole(out);
    if (piped) return;
    const interrupt_gate::Turn turn;
    if (!turn) return;
    // A handle of the show's own: standard output's is closed when the output is caught.
    HANDLE user = nullptr;
    const HANDLE process = GetCurrentProcess();
    if (!DuplicateHandle(process, out, process, &user, 0, FALSE, DUPLICATE_SAME_ACCESS)) return;
    const HANDLE screen = NewScreen();
    if (screen == nullptr || !CaughtOutput().Begin()) {
        if (screen != nullptr) CloseHandle(screen);
        CloseHandle(user);
        return;
    }
    if (IsConsole(GetStdHandle(STD_ERROR_HANDLE))) Errors().Begin();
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
        // Piped or redirected, the console is the user's alone: nothing resizes or recolours it.
        if (piped && (parsed.verb == ConsoleCommand::Verb::kMode ||
                      parsed.verb == ConsoleCommand::Verb::kColor)) {
            return 0;
        }
        std::fflush(nullptr);
        return std::system(command);
    }
    {
        const interrupt_gate::Turn turn;
        if (!turn) return 0;
        ConsoleBuffer().Write(CaughtOutput().Take());
        errors_written += Errors().Take();
        CaughtOutput().Lend(show_screen);
        Errors().Lend(show_screen);
        command_running = true;
    }
    const int status = std::system(command);
    command_running = false;
    if (const interrupt_gate::Turn turn; turn) {
        Errors().Resume();
        CaughtOutput().Resume();
    }
    // The console the show holds takes the size the show asks for, whether or not the window
    // could take it (Windows Terminal and Wine's console keep theirs).
    if (parsed.verb == ConsoleCommand::Verb::kMode && parsed.valid) {
        ConsoleBuffer().Resize(parsed.columns, parsed.rows);
    }
    return status;
}

void ColourCells(const unsigned char* colours, int columns, int rows) {
    Prepare();
    if (show_screen == nullptr) return;  // a stream has no colours
    const interrupt_gate::Turn turn;
    if (!turn) return;
    ConsoleBuffer().Write(CaughtOutput().Take());  // what came before keeps its colours
    ConsoleBuffer().ColourCells(colours, columns, rows);
}

void PresentFrame() {
    Prepare();
    // A frame the music has already passed is not drawn late, nor written to a stream.
    const bool show = TheShowTime().WaitForNextFrame();
    if (show_screen != nullptr) {
        const interrupt_gate::Turn turn;
        if (!turn) return;
        const std::string frame = CaughtOutput().Take();
        errors_written += Errors().Take();
        if (!show) return;
        ConsoleBuffer().Write(frame);
        Painter().Paint(show_screen, ConsoleBuffer());
        ConsoleBuffer().Clear();
        frame_shown = true;
    } else if (!show) {
        DropUnwrittenOutput();
    } else {
        // The frame and its clear go out together, so that a frame left out later takes no
        // clear of a frame that was shown with it.
        std::fputc('\f', stdout);  // a clear, in a stream
        std::fflush(stdout);
    }
}

bool TakesKeys() {
    return show_screen != nullptr;
}

void ShowPaused(bool paused) {
    if (show_screen == nullptr || !frame_shown) return;
    const interrupt_gate::Turn turn;
    if (turn) Painter().Note(show_screen, paused ? "Paused: space to go on" : "");
}

void Restore() {
    if (!prepared) return;
    if (show_screen != nullptr) {
        // The last frame stands for its whole period, as every other one does.
        if (frame_shown) TheShowTime().WaitForNextFrame();
        const interrupt_gate::Turn turn;
        if (!turn) return;
        ConsoleBuffer().Write(CaughtOutput().Take());
        errors_written += Errors().Take();
        CaughtOutput().End();
        Errors().End();
        GiveScreenBack();
        show_screen = nullptr;
        // What was written to standard error came before what followed the last frame.
        std::fputs(errors_written.c_str(), stderr);
        std::fflush(stderr);
        std::fputs(ConsoleBuffer().TextToCursor().c_str(), stdout);
        std::fflush(stdout);
    }
    std::fflush(stdout);
    half::RestoreTimerResolution();
}

void RestoreAfterInterrupt() {
    if (show_screen != nullptr) {
        // A console command the interrupt also ends ("color" recolours the screen it is given)
        // is let finish first, so that it cannot change the user's screen once it is back.
        for (int waited = 0; command_running && waited < kLongestCommandWaitMs; waited += 10) {
            ::Sleep(10);
        }
        GiveScreenBack();
        errors_written += Errors().Take();
        Errors().End();
        std::fputs(errors_written.c_str(), stderr);
        std::fflush(stderr);
    }
    half::RestoreTimerResolution();
}

}  // namespace platform::show_console

void platform::half::ShowPaused(bool paused) {
    show_console::ShowPaused(paused);
}

void platform::ColourCells(const unsigned char* colours, int columns, int rows) {
    show_console::ColourCells(colours, columns, rows);
}
