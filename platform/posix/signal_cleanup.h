#pragma once
// What must be undone when the process is ended by a signal (Ctrl-C, SIGTERM, SIGHUP, a reader
// that went away) or fails to write its output: the terminal's screen and input mode, and the
// show's temporary track (track_file.h). Ctrl-Z gives the user the terminal back as it was found;
// the show takes it again only once it is back in the terminal's foreground. Everything is kept in
// fixed storage so the handler does only async-signal-safe work.

#include <termios.h>

namespace platform::signal_cleanup {

// Installs the handlers once; they undo what is registered below, then end the process with
// the signal's usual status.
void CatchSignals();

// The bytes that put the terminal on `fd` back as it was found, while the show holds it.
void SetScreenRestore(int fd, const char* leave, int leave_length);
void ClearScreenRestore();

// The input mode of the terminal on `fd` as it was found, while the show has changed it.
void SetInputModeRestore(int fd, const termios& found);
void ClearInputModeRestore();

// Whether the process has been stopped (and has continued) since the last call: the terminal
// was given back then, and what was registered above was cleared.
bool TakeContinued();

// Whether this process is in the foreground of the terminal on `fd`: only then may it change
// the terminal's modes or write to it.
bool InForeground(int fd);

// A standard stream could not be written: says so in one line on standard error, undoes what is
// registered and ends the process, with status 1 (or as SIGPIPE would, for a reader that went
// away).
[[noreturn]] void FailedOutput(const char* stream, int error);

}  // namespace platform::signal_cleanup
