/*
 * Runs child processes for the tests and collects what they leave behind. Both ways of starting a
 * program go through one fork and exec helper, which takes descriptors for the two output streams
 * or a negative number to discard them. RunTool waits for the end itself, while a pid from Start
 * must be passed to Wait by the caller, or the child is not reaped.
 */
#include "tool_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace maketest {

namespace {

std::string ReadAll(FILE* file) {
    std::string text;
    // The child wrote through the same file offset, which now stands at the end.
    std::rewind(file);
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

pid_t Spawn(const std::vector<std::string>& argv, int out_fd, int err_fd) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execvp needs a null pointer after the last argument.
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, 0);
        // The copies made by dup2 do not inherit close-on-exec, so they survive execvp while the
        // pipe's original ends close.
        dup2(out_fd >= 0 ? out_fd : null_fd, 1);
        dup2(err_fd >= 0 ? err_fd : null_fd, 2);
        execvp(args[0], args.data());
        // Reached only when execvp fails; _exit keeps the child from running the test process's
        // exit handlers or flushing its copied buffers.
        _exit(127);
    }
    return pid;
}

}  // namespace

int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A child ended by SIGTERM (15) gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunResult RunTool(const std::vector<std::string>& argv) {
    // Standard output through a pipe, as a reader would take it; standard error to a file, so
    // that nothing blocks however much it holds.
    int out_pipe[2];
    FILE* err = std::tmpfile();
    RunResult result;
    if (pipe2(out_pipe, O_CLOEXEC) != 0 || !err) return result;
    const pid_t pid = Spawn(argv, out_pipe[1], fileno(err));
    // While the parent holds a write end, the read loop below would never see end of file.
    close(out_pipe[1]);
    char buffer[65536];
    ssize_t got;
    while ((got = read(out_pipe[0], buffer, sizeof buffer)) > 0) result.out.append(buffer, got);
    close(out_pipe[0]);
    // Waiting before the pipe is drained could hang, with the child blocked on a full pipe.
    result.status = Wait(pid);
    result.err = ReadAll(err);
    std::fclose(err);
    return result;
}

pid_t Start(const std::vector<std::string>& argv) {
    return Spawn(argv, -1, -1);
}

void Ffmpeg(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    const RunResult r = RunTool(argv);
    // The assertion returns from this function only; the calling code carries on.
    ASSERT_EQ(r.status, 0) << "ffmpeg could not make a test video: " << r.err;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened gives an empty string.
    text << in.rdbuf();
    return text.str();
}

}  // namespace maketest
