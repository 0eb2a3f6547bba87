// Catching a signal and ending with its default action after tidying up, one way for the
// program's POSIX half and for make-show. Async-signal-safe throughout.
#pragma once

#include <signal.h>

namespace posix {

// Catches `signal_number` with `handler` (or sets SIG_DFL or SIG_IGN), with every signal held
// while the handler runs.
inline void InstallHandler(int signal_number, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

// From a handler: lets the signal take its default action, as if it had not been caught. The
// process ends with the signal's own status, or stops until it is continued.
inline void TakeDefaultAction(int signal_number) {
    InstallHandler(signal_number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    raise(signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    sigprocmask(SIG_BLOCK, &just_this, nullptr);
}

}  // namespace posix
