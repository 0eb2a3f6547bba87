#pragma once
// What POSIX leaves to each C library and the system's half provides (on Linux, glibc's
// extensions): a stream that hands what is written to a function, dropping what a stream still
// holds, and a thread's name as tools such as top show it.

#include <sys/types.h>

#include <cstddef>
#include <cstdio>

namespace platform::c_library {

// A write-only stream that passes each write to `write(cookie, bytes, size)`; null when none
// can be made.
FILE* OpenWriteStream(void* cookie,
                      ssize_t (*write)(void* cookie, const char* bytes, std::size_t size));

// Throws away what `stream` holds and has not written yet.
void DropUnwritten(FILE* stream);

// Names the calling thread (a few characters; a longer name is cut).
void NameThisThread(const char* name);

}  // namespace platform::c_library
