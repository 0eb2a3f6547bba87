#pragma once
// What must be undone when the process is ended by a signal (Ctrl-C, SIGTERM, SIGHUP, a reader
// that went away): the terminal's screen and input mode, and the files this process made.
// Everything is kept in fixed storage so the handler does only async-signal-safe work.

#include <sys/types.h>
#include <termios.h>

namespace platform::exit_cleanup {

// Installs the handlers once; they undo what is registered below, then end the process with
// the signal's usual status.
void Arm();

// The bytes that put the terminal on `fd` back as it was found.
void SetScreenRestore(int fd, const char* bytes, int length);
void ClearScreenRestore();

// The input mode of the terminal on `fd` as it was found.
void SetInputModeRestore(int fd, const termios& mode);
void ClearInputModeRestore();

// A temporary file being written: removed if the process ends before it is complete.
void SetPartialFile(const char* path);
void ClearPartialFile();

// A file this process made: removed at a signal, and only while it is still the same file.
void SetOwnedFile(const char* path, dev_t device, ino_t inode);
void ClearOwnedFile();
// Whether `path` is the file this process made.
bool IsOwnedFile(const char* path);

}  // namespace platform::exit_cleanup
