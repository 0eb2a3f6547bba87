#pragma once
// What must be undone when the process is ended by a signal (Ctrl-C, SIGTERM, SIGHUP, a reader
// that went away): the terminal's screen and input mode, and the files this process made.
// Ctrl-Z gives the user the terminal back as it was found until the show continues.
// Everything is kept in fixed storage so the handler does only async-signal-safe work.

#include <sys/types.h>
#include <termios.h>

namespace platform::exit_cleanup {

// Installs the handlers once; they undo what is registered below, then end the process with
// the signal's usual status.
void Arm();

// The bytes that put the terminal on `fd` back as it was found, and those that set it up for
// the show again when the process continues after Ctrl-Z.
void SetScreenRestore(int fd, const char* leave, int leave_length, const char* enter,
                      int enter_length);
void ClearScreenRestore();

// The input mode of the terminal on `fd` as it was found, and the one the show uses.
void SetInputModeRestore(int fd, const termios& found, const termios& in_use);
void ClearInputModeRestore();

// Whether the process has continued after a stop since the last call: the terminal then needs
// the whole picture again.
bool TakeContinued();

// A temporary file being written: removed if the process ends before it is complete.
void SetPartialFile(const char* path);
void ClearPartialFile();

// A file this process made: removed at a signal, and only while it is still the same file.
void SetOwnedFile(const char* path, dev_t device, ino_t inode);
void ClearOwnedFile();
// Whether `path` is the file this process made.
bool IsOwnedFile(const char* path);

}  // namespace platform::exit_cleanup
