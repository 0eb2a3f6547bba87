#include "signal_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "posix/signal_action.h"
#include "track_file.h"

namespace platform::signal_cleanup {
namespace {

constexpr int kMaxScreenBytes = 128;

struct Registry {
    volatile sig_atomic_t has_screen = 0;
    int screen_fd = -1;
    char screen_bytes[kMaxScreenBytes] = {};
    int screen_length = 0;

    volatile sig_atomic_t has_input_mode = 0;
    int input_fd = -1;
    termios input_mode = {};
};

Registry registry;
volatile sig_atomic_t continued = 0;

void WriteAll(int fd, const char* p, int left) {
    while (left > 0) {
        const ssize_t n = write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<int>(n);
    }
}

// Only a process in the foreground touches the terminal: a background job that did would stop,
// or with its signals blocked here, write over the shell.
void GiveTerminalBack() {
    if (registry.has_screen && InForeground(registry.screen_fd)) {
        WriteAll(registry.screen_fd, registry.screen_bytes, registry.screen_length);
    }
    if (registry.has_input_mode && InForeground(registry.input_fd)) {
        tcsetattr(registry.input_fd, TCSANOW, &registry.input_mode);
    }
    registry.has_screen = 0;
    registry.has_input_mode = 0;
}

void UndoEverything() {
    GiveTerminalBack();
    track_file::RemoveForSignal();
}

void OnTerminatingSignal(int signal_number) {
    const int saved_errno = errno;
    UndoEverything();
    posix::TakeDefaultAction(signal_number);
    errno = saved_errno;
}

// The terminal is not taken again here: after `bg` the show runs on in the background, and
// the main thread takes the terminal back once the show is in the foreground.
void OnStopSignal(int signal_number) {
    const int saved_errno = errno;
    GiveTerminalBack();
    posix::TakeDefaultAction(signal_number);
    posix::InstallHandler(signal_number, OnStopSignal);
    continued = 1;
    errno = saved_errno;
}

}  // namespace

void CatchSignals() {
    static bool armed = false;
    if (armed) return;
    armed = true;
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGTSTP}) {
        struct sigaction old = {};
        sigaction(s, nullptr, &old);
        // A signal the user's shell set to be ignored (nohup, say) stays ignored; but a reader
        // that went away always ends the show.
        if (old.sa_handler == SIG_IGN && s != SIGPIPE) continue;
        posix::InstallHandler(s, s == SIGTSTP ? OnStopSignal : OnTerminatingSignal);
    }
}

void SetScreenRestore(int fd, const char* leave, int leave_length) {
    registry.has_screen = 0;
    registry.screen_fd = fd;
    registry.screen_length = std::min(leave_length, kMaxScreenBytes);
    std::memcpy(registry.screen_bytes, leave, static_cast<size_t>(registry.screen_length));
    registry.has_screen = 1;
}

void ClearScreenRestore() {
    registry.has_screen = 0;
}

void SetInputModeRestore(int fd, const termios& found) {
    registry.has_input_mode = 0;
    registry.input_fd = fd;
    registry.input_mode = found;
    registry.has_input_mode = 1;
}

void ClearInputModeRestore() {
    registry.has_input_mode = 0;
}

bool TakeContinued() {
    if (!continued) return false;
    continued = 0;
    return true;
}

bool InForeground(int fd) {
    return tcgetpgrp(fd) == getpgrp();
}

void FailedOutput(const char* stream, int error) {
    UndoEverything();
    if (error == EPIPE) {
        // Nobody reads any more: end as the signal would have ended us, even where the launcher
        // had it ignored.
        posix::TakeDefaultAction(SIGPIPE);
    }
    std::fprintf(stderr, "starshow: %s: %s\n", stream, std::strerror(error != 0 ? error : EIO));
    std::fflush(stderr);
    std::exit(1);
}

}  // namespace platform::signal_cleanup
