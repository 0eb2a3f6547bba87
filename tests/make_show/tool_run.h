// Running programs from the tests: argument vectors in, exit status and both streams out.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace maketest {

struct RunResult {
    int status = -1;  // exit code, or 128 + the signal
    std::string out;
    std::string err;
};

// Runs argv with standard input from /dev/null, to its end.
RunResult RunTool(const std::vector<std::string>& argv);

// Starts argv with standard input from /dev/null and its output discarded; the pid.
pid_t Start(const std::vector<std::string>& argv);
// Waits for a started child: exit code, or 128 + the signal.
int Wait(pid_t pid);

// Runs ffmpeg with these arguments (after "-v error -y"); fails the test when it fails.
void Ffmpeg(const std::vector<std::string>& args);

std::string ReadFile(const std::string& path);

}  // namespace maketest
