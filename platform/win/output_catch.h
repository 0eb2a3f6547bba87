#pragma once
// The C runtime's standard output caught in a pipe of the program's own, so that what the
// program prints reaches the console only as the show draws it.

#include <atomic>
#include <string>

#include "platform/api.h"

namespace platform {

class OutputCatch {
  public:
    // Standard output into the pipe from now on; false (and nothing changed) where it cannot be.
    bool Begin();
    // Everything printed since the last call.
    std::string Take();
    // Runs `command` through the interpreter with `console` as its standard output, so that a
    // console command acts on that screen; what it prints goes there too.
    int RunWith(HANDLE console, const char* command);
    // Whether RunWith's command is running (asked from another thread).
    bool CommandRunning() const { return command_running_; }
    // Standard output back where it was.
    void End();

  private:
    std::atomic<bool> command_running_{false};
    HANDLE pipe_ = nullptr;  // the end the program reads
    int pipe_fd_ = -1;       // the end it writes, as a C runtime descriptor
    int saved_fd_ = -1;      // standard output as it was
};

}  // namespace platform
