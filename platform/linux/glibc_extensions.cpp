// What POSIX leaves open (c_library.h), with glibc's extensions.

#include <pthread.h>
#include <stdio_ext.h>

#include "c_library.h"

namespace platform::c_library {

FILE* OpenWriteStream(void* cookie,
                      ssize_t (*write)(void* cookie, const char* bytes, std::size_t size)) {
    // With no close hook set, fclose leaves the cookie to its owner.
    cookie_io_functions_t io = {};
    io.write = write;
    return fopencookie(cookie, "w", io);
}

void DropUnwritten(FILE* stream) {
    // Buffered bytes are discarded without reaching the write callback.
    __fpurge(stream);
}

void NameThisThread(const char* name) {
    // Names over 15 bytes are refused, leaving the old one.
    pthread_setname_np(pthread_self(), name);
}

}  // namespace platform::c_library
