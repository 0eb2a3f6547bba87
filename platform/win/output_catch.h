#pragma once
// One of the C runtime's output streams caught in a pipe of the program's own, so that what the
// program writes there reaches the console only when the show puts it there.

#include <cstdio>
#include <string>

#include "platform/api.h"

namespace platform {

class OutputCatch {
  public:
    // `stream` (standard output or standard error) and the standard handle that goes with it.
    OutputCatch(std::FILE* stream, DWORD standard_handle)
        : stream_(stream), standard_handle_(standard_handle) {}
    // The stream into the pipe from now on; false (and nothing changed) where it cannot be.
    bool Begin();
    // Everything written since the last call.
    std::string Take();
    // Until Resume(): the stream, and the standard handle a command inherits, go to `console`,
    // so that a console command acts on that screen and what it writes goes there too.
    void Lend(HANDLE console);
    void Resume();
    // The stream back where it was.
    void End();

  private:
    std::FILE* stream_;
    DWORD standard_handle_;
    HANDLE pipe_ = nullptr;  // the end the program reads
    int pipe_fd_ = -1;       // the end it writes, as a C runtime descriptor
    int saved_fd_ = -1;      // the stream as it was
    int lent_fd_ = -1;       // the console it is lent to
};

}  // namespace platform
