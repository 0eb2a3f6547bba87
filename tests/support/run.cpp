/*
 * Starts programs in child processes and gathers what they write, through pipes or in a
 * pseudo-terminal that a test can type into, resize and signal. Both ways fork and send the child
 * through ExecChild to Exec, which does not return: a child that cannot start the program leaves
 * with 126 or 127. RunPiped does its work in one call, while a PtySession keeps one growing string
 * of output that its waiting methods fill through ReadSome. With job control a further process,
 * RunAsJob, stands between the session and the program and reports over a pipe, first the
 * program's pid, then its stops.
 */
#include "run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace test {
namespace {

[[noreturn]] void ExecChild(const std::string& program, const Options& options) {
    // The group goes first: once setuid has given up root, setgid would no longer be allowed. The
    // folder is entered after that, so the user nobody must be able to enter it.
    if (options.unprivileged && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
        _exit(126);
    }
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    Exec(argv, Environment(options.env));
}

}  // namespace

void Exec(const std::vector<std::string>& argv, std::vector<std::string> environment) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Signals the test runner ignores must not stay ignored in the program.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT}) signal(s, SIG_DFL);
    // PATH is taken from this process's own environment, not from `envp`. execvpe returns only
    // when it fails, and 127 is what a shell gives for a command it cannot find.
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
}

// Names in `extra` are dropped from the inherited variables before the new values are added, so an
// old value cannot stand beside the new one: with TERM=vt100 inherited, "TERM=xterm" leaves
// TERM=xterm and "TERM=" leaves no TERM.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& x : extra) replaced |= x.substr(0, x.find('=')) == name;
        if (!replaced) env.push_back(entry);
    }
    for (const std::string& x : extra) {
        if (x.back() != '=') env.push_back(x);  // "NAME=" removes NAME
    }
    return env;
}

std::string MissingPseudoTerminal() {
    int master = -1;
    int slave = -1;
    const int opened = openpty(&master, &slave, nullptr, nullptr, nullptr);
    const std::string error = std::strerror(errno);
    if (opened == 0) {
        close(master);
        close(slave);
        return "";
    }
    return "no pseudo-terminal here (openpty: " + error + ")";
}

std::string MissingUserNobody() {
    if (geteuid() != 0) return "";
    // Tried in a child, since a process that has given up root this way cannot take it back.
    const pid_t pid = fork();
    if (pid == 0) _exit(setgid(kNobody) == 0 && setuid(kNobody) == 0 ? 0 : 1);
    int status = -1;
    waitpid(pid, &status, 0);
    if (ShellStatus(status) == 0) return "";
    return "root cannot become the user nobody (" + std::to_string(kNobody) + ") here";
}

// A program killed by SIGKILL (9) gives 128 + 9 = 137. A status that is neither an exit nor a
// death by signal, such as a stop, gives -1.
int ShellStatus(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return -1;
}

PipedResult RunPiped(const std::string& program, const Options& options, const std::string& input) {
    int in[2], out[2], err[2];
    // Close-on-exec keeps these ends out of the program, while the copies dup2 makes on 0, 1 and 2
    // stay open. If the program inherited the write end of its own input, it would never read the
    // end of that input.
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int null_input =
            options.input_from_null ? open("/dev/null", O_RDONLY | O_CLOEXEC) : -1;
        dup2(null_input >= 0 ? null_input : in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        ExecChild(program, options);
    }
    // The child's ends must be closed here: while this process holds a write end of `out` or
    // `err`, the reads below would never see the end of the stream.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A program may end without reading its input. With SIGPIPE ignored, the write then fails,
    // which is let pass, instead of killing the test runner.
    signal(SIGPIPE, SIG_IGN);
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
    }
    close(in[1]);
    PipedResult result;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open_fds = 2;
    const bool limited = options.time_limit.count() > 0;
    const auto deadline = std::chrono::steady_clock::now() + options.time_limit;
    while (open_fds > 0) {
        // Without a limit, a minute of silence ends the wait.
        const long long wait_ms = limited ? std::chrono::duration_cast<std::chrono::milliseconds>(
                                                deadline - std::chrono::steady_clock::now())
                                                .count()
                                          : 60000;
        if (wait_ms <= 0 || poll(fds, 2, static_cast<int>(wait_ms)) <= 0) {
            if (limited) {
                kill(pid, SIGKILL);
                result.timed_out = true;
            }
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[65536];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so the finished stream no longer wakes it while
                // the other goes on.
                fds[i].fd = -1;
                --open_fds;
            }
        }
    }
    for (const pollfd& f : fds) {
        if (f.fd >= 0) close(f.fd);
    }
    waitpid(pid, &result.status, 0);
    return result;
}

namespace {

// What a job-control shell does: the program in its own process group, in the terminal's
// foreground; each stop is reported, and the program's end becomes this process's end.
[[noreturn]] void RunAsJob(const std::string& program, const Options& options, int reports) {
    const pid_t job = fork();
    if (job == 0) {
        close(reports);
        // Parent and child both set the group, so that it exists whichever of them runs first.
        setpgid(0, 0);
        // tcsetpgrp from a background group raises SIGTTOU, which would stop the child here. It is
        // set back by hand because Exec does not reset this one.
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(STDIN_FILENO, getpid());
        signal(SIGTTOU, SIG_DFL);
        ExecChild(program, options);
    }
    setpgid(job, job);
    if (write(reports, &job, sizeof job) < 0) _exit(125);
    int status = 0;
    while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
        if (write(reports, "S", 1) < 0) _exit(125);
    }
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
    // Ends by the same signal, so that the session's waitpid sees the status the program itself
    // would have given.
    signal(WTERMSIG(status), SIG_DFL);
    kill(getpid(), WTERMSIG(status));
    _exit(125);
}

}  // namespace

PtySession::PtySession(const std::string& program, const Options& options, int columns, int rows) {
    winsize size = {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    int reports[2] = {-1, -1};
    if (options.job_control && pipe2(reports, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // A terminal tells the programs in it what kind it is, whatever the tests' own environment
    // (which may have no TERM at all); a test may say otherwise.
    Options in_terminal = options;
    if (std::none_of(options.env.begin(), options.env.end(),
                     [](const std::string& e) { return e.starts_with("TERM="); })) {
        in_terminal.env.push_back("TERM=xterm");
    }
    // The child leads a new session with the terminal as its standard streams. Without job control
    // `pid_` is the program itself, since ExecChild replaces the child; with it, `pid_` is the
    // RunAsJob process and `job_pid_` the program.
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        if (!options.job_control) ExecChild(program, in_terminal);
        close(reports[0]);
        RunAsJob(program, in_terminal, reports[1]);
    }
    if (options.job_control) {
        close(reports[1]);
        job_reports_ = reports[0];
        if (read(job_reports_, &job_pid_, sizeof job_pid_) != sizeof job_pid_) {
            throw std::runtime_error("no job started");
        }
    }
}

PtySession::~PtySession() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (job_pid_ > 0) kill(job_pid_, SIGKILL);
    if (master_ >= 0) close(master_);
    if (job_reports_ >= 0) close(job_reports_);
}

bool PtySession::ReadSome(std::chrono::milliseconds timeout) {
    pollfd fd = {master_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char buf[65536];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;  // EIO: the program and its children have closed the terminal
    output_.append(buf, static_cast<size_t>(n));
    return true;
}

bool PtySession::WaitFor(std::string_view text, std::chrono::milliseconds timeout, size_t from) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (output_.find(text, from) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (!ReadSome(left)) {
            if (output_.find(text, from) != std::string::npos) return true;
            // ReadSome returns false both for silence and for a closed terminal. This poll, which
            // does not wait, tells them apart, so a hang-up ends the wait now instead of going
            // round until the deadline.
            pollfd fd = {master_, POLLIN, 0};
            if (poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR))) return false;
        }
    }
    return true;
}

void PtySession::Type(std::string_view keys) {
    if (write(master_, keys.data(), keys.size()) < 0) throw std::runtime_error("write failed");
}

void PtySession::Resize(int columns, int rows) {
    winsize size = {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);  // the terminal sends SIGWINCH to the program
}

void PtySession::Signal(int signal_number) {
    kill(pid_, signal_number);
}

bool PtySession::WaitStopped(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        ReadSome(std::chrono::milliseconds(20));
        pollfd fd = {job_reports_, POLLIN, 0};
        char report = 0;
        if (poll(&fd, 1, 0) > 0 && read(job_reports_, &report, 1) == 1 && report == 'S') {
            while (ReadSome(std::chrono::milliseconds(20))) {
            }
            return true;
        }
    }
    return false;
}

void PtySession::Continue() {
    kill(job_pid_, SIGCONT);
}

// Output is read between the checks because a program blocked on a full terminal cannot end. On a
// timeout `pid_` is kept, so the destructor still kills and reaps the process.
int PtySession::Finish(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        ReadSome(std::chrono::milliseconds(20));
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            while (ReadSome(std::chrono::milliseconds(20))) {
            }
            // The process is reaped and its number may be used again, so the destructor must not
            // signal it.
            pid_ = -1;
            return status;
        }
    }
    return -1;
}

bool PtySession::echo_on() const {
    termios mode = {};
    tcgetattr(master_, &mode);
    return (mode.c_lflag & ECHO) != 0;
}

bool PtySession::canonical_on() const {
    termios mode = {};
    tcgetattr(master_, &mode);
    return (mode.c_lflag & ICANON) != 0;
}

}  // namespace test
