#include "terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "c_library.h"
#include "show_format.h"
#include "signal_cleanup.h"
#include "terminal_painter.h"
#include "virtual_console.h"

namespace platform::console {
namespace {

// Room for a frame and what follows it, so that a stream lets a frame go whole or not at all.
constexpr std::size_t kStreamBuffer = 4 * show_format::kFrameCharacters;
constexpr char kPrompt[] = "Press any key to continue . . . ";
constexpr char kPausedNote[] = "Paused: space to go on";
// Alternate screen, cursor hidden, no autowrap (so the last cell never scrolls the screen).
constexpr char kEnterShow[] = "\x1b[?1049h\x1b[?25l\x1b[?7l";
// End any open update, default colours, autowrap and cursor back, the user's own screen back.
constexpr char kLeaveShow[] = "\x1b[?2026l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

volatile sig_atomic_t terminal_resized = 0;

void OnWindowChange(int) {
    terminal_resized = 1;
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

// Windows console colour numbers to ANSI colour numbers (blue and red swap places, and so do
// aqua and yellow); bit 3 is the bright half.
std::string Sgr(int background, int foreground) {
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int fg = (foreground & 8 ? 90 : 30) + kAnsi[foreground & 7];
    const int bg = (background & 8 ? 100 : 40) + kAnsi[background & 7];
    return "\x1b[0;" + std::to_string(fg) + ';' + std::to_string(bg) + 'm';
}

// 24-bit colour where the terminal says it has it; otherwise the 256-colour palette.
bool HasTrueColour() {
    const char* colorterm = std::getenv("COLORTERM");
    return colorterm != nullptr &&
           (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

// A terminal that cannot place the cursor (TERM=dumb, or no TERM at all) gets the plain stream
// that a pipe gets.
bool CanAddressCursor() {
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

class TerminalConsole {
  public:
    bool attached() const { return original_stdout_ != nullptr; }
    bool takes_keys() const { return attached() && on_screen_ && has_input_mode_; }

    // Takes over standard output when it is a terminal; the stream then feeds the buffer.
    // Otherwise the stream holds a whole frame until the clear lets it go, or drops it.
    void Attach() {
        if (attach_tried_) return;
        attach_tried_ = true;
        if (!isatty(STDOUT_FILENO) || !CanAddressCursor()) {
            setvbuf(stdout, nullptr, _IOFBF, kStreamBuffer);
            return;
        }
        std::fflush(stdout);
        FILE* stream = c_library::OpenWriteStream(this, &TerminalConsole::OnStreamWrite);
        if (stream == nullptr) return;
        setvbuf(stream, nullptr, _IONBF, 0);
        original_stdout_ = stdout;
        stdout = stream;
        painter_.SetTrueColour(HasTrueColour());
    }

    void SetSize(int columns, int rows) { buffer_.Resize(columns, rows); }
    void SetColours(int background, int foreground) {
        painter_.SetColours(Sgr(background, foreground));
    }
    // Text already written keeps the colours it was written in.
    void ColourCells(const unsigned char* colours, int columns, int rows) {
        std::fflush(stdout);
        buffer_.ColourCells(colours, columns, rows);
    }

    // The frame is painted over the last one in one burst at its moment, so the screen is never
    // blank between two frames; the clear itself is not painted.
    void Clear(bool show) {
        std::fflush(stdout);
        if (show) Present();
        buffer_.Clear();
    }

    void ShowPaused(bool paused) {
        if (!attached() || !started_) return;
        if (signal_cleanup::TakeContinued()) on_screen_ = false;
        // Back from Ctrl-Z, or a new size: the picture again, the frame that is next.
        if (!on_screen_ || terminal_resized) Present();
        if (!on_screen_) return;
        WriteAll(STDOUT_FILENO, painter_.Note(paused ? kPausedNote : ""));
    }

    // Leaves the show's screen; what the program wrote since the last clear (the closing
    // message) is written again on the user's screen, where it stays.
    void Detach() {
        if (!attached()) return;
        std::fflush(stdout);
        std::fclose(stdout);
        stdout = original_stdout_;
        original_stdout_ = nullptr;
        if (!started_) return;
        Present();  // what followed the last frame, on the show's screen as on the user's
        if (signal_cleanup::TakeContinued()) on_screen_ = false;
        if (on_screen_) {
            on_screen_ = false;
            WriteAll(STDOUT_FILENO, kLeaveShow);
            signal_cleanup::ClearScreenRestore();
            if (has_input_mode_) {
                tcsetattr(STDIN_FILENO, TCSANOW, &input_mode_);
                signal_cleanup::ClearInputModeRestore();
            }
        }
        has_input_mode_ = false;
        std::fputs(buffer_.TextToCursor().c_str(), stdout);
    }

  private:
    static ssize_t OnStreamWrite(void* cookie, const char* bytes, size_t size) {
        auto* self = static_cast<TerminalConsole*>(cookie);
        self->buffer_.Write(std::string_view(bytes, size));
        self->started_ = true;
        return static_cast<ssize_t>(size);
    }

    void Present() {
        if (signal_cleanup::TakeContinued()) on_screen_ = false;  // the stop gave it back
        if (!on_screen_) {
            // A background job leaves the terminal alone; the buffer goes on with the show.
            if (!signal_cleanup::InForeground(STDOUT_FILENO)) return;
            TakeScreen();
        }
        if (terminal_resized) {
            terminal_resized = 0;
            MeasureTerminal();
        }
        WriteAll(STDOUT_FILENO, painter_.Paint(buffer_));
    }

    void TakeScreen() {
        on_screen_ = true;
        signal_cleanup::CatchSignals();
        signal_cleanup::SetScreenRestore(STDOUT_FILENO, kLeaveShow, sizeof(kLeaveShow) - 1);
        // Keys pressed during the show are not echoed over the picture.
        if (isatty(STDIN_FILENO) && signal_cleanup::InForeground(STDIN_FILENO) &&
            tcgetattr(STDIN_FILENO, &input_mode_) == 0) {
            has_input_mode_ = true;
            termios quiet = input_mode_;
            quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON));
            quiet.c_cc[VMIN] = 1;
            quiet.c_cc[VTIME] = 0;
            signal_cleanup::SetInputModeRestore(STDIN_FILENO, input_mode_);
            tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
        struct sigaction action = {};
        action.sa_handler = OnWindowChange;
        action.sa_flags = SA_RESTART;
        sigaction(SIGWINCH, &action, nullptr);
        MeasureTerminal();
        painter_.RepaintAll();
        WriteAll(STDOUT_FILENO, kEnterShow);
    }

    void MeasureTerminal() {
        winsize size = {};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
            painter_.SetTerminalSize(size.ws_col, size.ws_row);
        }
    }

    VirtualConsole buffer_;
    TerminalPainter painter_;
    FILE* original_stdout_ = nullptr;
    bool attach_tried_ = false;
    bool started_ = false;    // something was written: the show has begun
    bool on_screen_ = false;  // the terminal is on the show's screen, in the show's input mode
    bool has_input_mode_ = false;
    termios input_mode_ = {};
};

TerminalConsole& Terminal() {
    static TerminalConsole terminal;
    return terminal;
}

// A job in the background waits, stopped as the system stops a background job that reads its
// terminal, until the shell brings it to the foreground.
void WaitUntilInForeground() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
        while (isatty(fd) && !signal_cleanup::InForeground(fd)) {
            kill(0, SIGTTIN);
            // Where the stop is ignored (a group without a shell), look again in a while.
            if (!signal_cleanup::InForeground(fd)) usleep(100000);
        }
    }
}

// Shows the prompt and waits for one key, without echo and without Enter; with no terminal on
// standard input, for one byte or the end of input. After Ctrl-Z and `fg`, the prompt is shown
// again.
void PromptForKey() {
    termios saved = {};
    bool terminal = false;
    for (;;) {
        WaitUntilInForeground();
        terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
        if (terminal) {
            termios raw = saved;
            raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON));
            raw.c_cc[VMIN] = 1;
            raw.c_cc[VTIME] = 0;
            signal_cleanup::CatchSignals();
            signal_cleanup::SetInputModeRestore(STDIN_FILENO, saved);
            // Keys typed during the show do not count: the prompt waits for a new one.
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
        }
        std::fputs(kPrompt, stdout);
        std::fflush(stdout);
        char key = 0;
        bool stopped = false;
        while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
            if ((stopped = signal_cleanup::TakeContinued())) break;
        }
        if (!stopped) break;
    }
    if (terminal) {
        // The rest of a key's sequence (an arrow key sends three bytes) does not reach the shell.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        signal_cleanup::ClearInputModeRestore();
    }
}

}  // namespace

void SetSize(int columns, int rows) {
    Terminal().Attach();
    Terminal().SetSize(columns, rows);
}

void SetColours(int background, int foreground) {
    Terminal().Attach();
    Terminal().SetColours(background, foreground);
}

void ColourCells(const unsigned char* colours, int columns, int rows) {
    Terminal().Attach();
    if (Terminal().attached()) Terminal().ColourCells(colours, columns, rows);
}

void Clear(bool show) {
    if (Terminal().attached()) {
        Terminal().Clear(show);
        return;
    }
    if (!show) {
        c_library::DropUnwritten(stdout);  // the frame, still held by the stream
        return;
    }
    std::fputc('\f', stdout);
}

bool TakesKeys() {
    return Terminal().takes_keys();
}

void ShowPaused(bool paused) {
    Terminal().ShowPaused(paused);
}

void Pause() {
    WaitUntilInForeground();
    Terminal().Detach();
    PromptForKey();
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace platform::console

namespace platform {

void ColourCells(const unsigned char* colours, int columns, int rows) {
    console::ColourCells(colours, columns, rows);
}

}  // namespace platform
