#pragma once
// The show's temporary track: the one file this process makes. From the moment CreateFileA
// makes it, a terminating signal or a failed write removes it, and only while it is still that
// file (same device and inode); the show's RemoveOnInterrupt turns that removal off or on again.
// Kept in fixed storage, so that the signal handler reads it with async-signal-safe work only.

#include <sys/types.h>

namespace platform::track_file {

// CreateFileA has made the file at `path`.
void Made(const char* path, dev_t device, ino_t inode);
// Whether `path` is the file made, and still that file.
bool Is(const char* path);
// DeleteFileA has removed it.
void Forget();

// From the signal handler and a failed write: removes the file when one was made, its removal
// is wanted, and it is still that file.
void RemoveForSignal();

}  // namespace platform::track_file
