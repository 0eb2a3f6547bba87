/*
 * Starts a program with fork and exec, ties its standard streams to pipes, /dev/null, a temporary
 * file or the parent's own, and collects its exit status. The constructor learns through a
 * close-on-exec pipe whether exec worked, and throws if it did not. A caller then uses the pipes
 * and calls Wait, which closes them, so output has to be read before that. Captured errors go to a
 * file, so they cannot fill a pipe and stall the child while nobody reads them.
 */
#include "subprocess.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "fault.h"
#include "leftovers.h"

namespace makeshow {

namespace {

void CloseIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// In the child: make `fd` the descriptor `target`, or end the child.
void MoveTo(int fd, int target) {
    // The copy dup2 makes does not carry the close-on-exec flag, so it stays open in the new
    // program while the original closes.
    if (fd != target && dup2(fd, target) < 0) _exit(127);
}

}  // namespace

Subprocess::Subprocess(const std::vector<std::string>& argv, const ChildStreams& streams) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int stdin_pipe[2] = {-1, -1};
    int stdout_pipe[2] = {-1, -1};
    int exec_report[2] = {-1, -1};  // closed by a successful exec; else carries errno
    errors_ = streams.inherit_output ? nullptr : std::tmpfile();
    const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if ((streams.pipe_stdin && pipe2(stdin_pipe, O_CLOEXEC) != 0) ||
        (streams.stdout_fd < 0 && !streams.inherit_output && pipe2(stdout_pipe, O_CLOEXEC) != 0) ||
        pipe2(exec_report, O_CLOEXEC) != 0 || null_fd < 0 ||
        (!streams.inherit_output && !errors_)) {
        throw Fault(std::string("cannot start ") + argv[0] + ": " + std::strerror(errno));
    }

    pid_ = fork();
    if (pid_ == 0) {
        // An ignored signal stays ignored across exec; the default lets a child that writes to a
        // closed pipe end.
        signal(SIGPIPE, SIG_DFL);
        MoveTo(streams.pipe_stdin ? stdin_pipe[0] : null_fd, 0);
        if (!streams.inherit_output) {
            MoveTo(streams.stdout_fd >= 0 ? streams.stdout_fd : stdout_pipe[1], 1);
            MoveTo(fileno(errors_), 2);
        }
        if (!streams.working_directory.empty() && chdir(streams.working_directory.c_str()) != 0) {
            const int error = errno;
            (void)!write(exec_report[1], &error, sizeof error);
            _exit(127);
        }
        execvp(args[0], args.data());
        const int error = errno;
        (void)!write(exec_report[1], &error, sizeof error);
        _exit(127);
    }
    // Saved at once, since the calls to close may change errno.
    const int fork_error = errno;
    close(null_fd);
    // While the parent held this end open, the read below would never see the end of the pipe
    // after a successful exec.
    close(exec_report[1]);
    CloseIfOpen(stdin_pipe[0]);
    CloseIfOpen(stdout_pipe[1]);
    in_ = stdin_pipe[1];
    out_ = stdout_pipe[0];
    if (pid_ < 0) {
        close(exec_report[0]);
        throw Fault(std::string("cannot start ") + argv[0] + ": " + std::strerror(fork_error));
    }
    RememberChild(pid_);

    int exec_error = 0;
    const ssize_t got = ReadSome(exec_report[0], &exec_error, sizeof exec_error);
    close(exec_report[0]);
    // Reading nothing means that the pipe closed without an error being sent. A whole int is the
    // child's errno; the child is reaped here because the destructor does not run when a
    // constructor throws.
    if (got == sizeof exec_error) {
        Wait();
        std::string hint = exec_error == ENOENT && (argv[0] == "ffmpeg" || argv[0] == "ffprobe")
                               ? " (install ffmpeg: apt-get install ffmpeg)"
                               : "";
        throw Fault("cannot run " + argv[0] + ": " + std::strerror(exec_error) + hint);
    }
}

Subprocess::~Subprocess() {
    CloseIfOpen(in_);
    CloseIfOpen(out_);
    // Wait sets pid_ to -1, so a child already waited for is not signalled; otherwise this blocks
    // until the child has ended.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        Wait();
    }
    if (errors_) std::fclose(errors_);
}

void Subprocess::CloseIn() {
    CloseIfOpen(in_);
}

int Subprocess::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ForgetChild(pid_);
    pid_ = -1;
    CloseIfOpen(in_);
    CloseIfOpen(out_);
    // A child ended by SIGTERM, signal 15, gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Subprocess::FirstErrorLine() const {
    if (!errors_) return "";
    // The child wrote through the same open file, so the shared position stands at the end of its
    // text.
    std::rewind(errors_);
    char line[512] = {};
    if (!std::fgets(line, sizeof line, errors_)) return "";
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // ffmpeg names the part that speaks with its address, "[mov,mp4,m4a @ 0x55d5c8a0] ": of no
    // use to the reader of a one-line error.
    if (text.starts_with('[')) {
        const size_t close = text.find("] ");
        if (close != std::string::npos && text.rfind(" @ 0x", close) != std::string::npos) {
            text.erase(0, close + 2);
        }
    }
    return text;
}

int RunAndCapture(const std::vector<std::string>& argv, std::string& output,
                  std::string& first_error_line) {
    // The output is read to its end before Wait, as a child blocked on a full pipe would never
    // exit.
    Subprocess child(argv);
    char buffer[4096];
    ssize_t got;
    while ((got = ReadSome(child.out(), buffer, sizeof buffer)) > 0) output.append(buffer, got);
    const int status = child.Wait();
    first_error_line = child.FirstErrorLine();
    return status;
}

ssize_t ReadSome(int fd, void* buffer, size_t size) {
    ssize_t got;
    do {
        got = read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // A pipe may take only part of the data, so the rest is offered again from where it
        // stopped.
        const ssize_t wrote = write(fd, bytes, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return true;
}

}  // namespace makeshow
