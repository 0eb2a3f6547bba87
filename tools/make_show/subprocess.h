// Child programs (ffprobe, ffmpeg, cmake) started with an argument vector, never a shell.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace makeshow {

struct ChildStreams {
    bool pipe_stdin = false;        // else /dev/null
    int stdout_fd = -1;             // -1: a pipe the parent reads
    bool inherit_output = false;    // stdout and stderr are the parent's (for cmake)
    std::string working_directory;  // empty: the parent's
};

class Subprocess {
  public:
    // Starts argv[0], looked up on PATH. Throws Fault when it cannot be run.
    Subprocess(const std::vector<std::string>& argv, const ChildStreams& streams = {});
    ~Subprocess();  // a child still running is stopped
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    int in() const { return in_; }
    int out() const { return out_; }
    void CloseIn();

    // Waits for the child: its exit status, or 128 + the signal that ended it.
    int Wait();
    // The first line it wrote on standard error (after Wait), for messages.
    std::string FirstErrorLine() const;

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    FILE* errors_ = nullptr;
};

// Runs a child to its end; its exit status, and its standard output in `output`.
int RunAndCapture(const std::vector<std::string>& argv, std::string& output,
                  std::string& first_error_line);

// Reads up to `size` bytes, retrying on EINTR; 0 at the end, -1 on an error.
ssize_t ReadSome(int fd, void* buffer, size_t size);
// Writes all of `size` bytes; false on an error.
bool WriteAll(int fd, const void* data, size_t size);

}  // namespace makeshow
