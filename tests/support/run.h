#pragma once
// Running the real program the way a user does: through pipes, or in a pseudo-terminal.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// The user nobody, who owns nothing.
constexpr uid_t kNobody = 65534;

struct Options {
    std::vector<std::string> args;
    std::string directory;         // working directory; empty for the current one
    std::vector<std::string> env;  // NAME=VALUE added to (or replacing in) the environment
    // In a pseudo-terminal: run the program as a job-control shell would, in its own process
    // group in the terminal's foreground, so that Ctrl-Z can stop it.
    bool job_control = false;
    // Run as an unprivileged user (kNobody) when the tests run as root, so that folder
    // permissions hold for the program.
    bool unprivileged = false;
    // Piped runs: standard input from /dev/null instead of a pipe.
    bool input_from_null = false;
    // Piped runs: the program is killed once it has run this long (zero: no limit).
    std::chrono::milliseconds time_limit{0};
};

struct PipedResult {
    std::string out;
    std::string err;
    int status = -1;         // as waitpid reports it
    bool timed_out = false;  // killed at the time limit
};

// What runs need of the place the tests run in, tried for real: "" where the place gives it, else
// one line saying why not.
std::string MissingPseudoTerminal();  // for PtySession
std::string MissingUserNobody();      // for Options::unprivileged (as root: kNobody)

// Skips the running test, with the reason, where the place lacks what `missing` tried.
#define SKIP_IF_MISSING(missing)                                                  \
    do {                                                                          \
        if (const std::string why = (missing); !why.empty()) GTEST_SKIP() << why; \
    } while (false)

// Runs `program` with standard input from `input`, collecting its two output streams.
PipedResult RunPiped(const std::string& program, const Options& options,
                     const std::string& input = "");

// The program's environment: ours with `extra` applied.
std::vector<std::string> Environment(const std::vector<std::string>& extra);

// In a child just forked: runs `argv` (its first word looked up on PATH, as a shell would) with
// the environment `environment`, and the signals the test runner ignores back to their defaults.
[[noreturn]] void Exec(const std::vector<std::string>& argv, std::vector<std::string> environment);

// The exit code, or 128 + the signal, as a shell would report it.
int ShellStatus(int wait_status);

// A process in a pseudo-terminal of a given size, with its output collected as it arrives.
class PtySession {
  public:
    PtySession(const std::string& program, const Options& options, int columns, int rows);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Reads what output has arrived, waiting up to `timeout` for some; whether there was any.
    bool ReadSome(std::chrono::milliseconds timeout);
    // Reads output until it holds `text` (after byte `from`), or the time is up.
    bool WaitFor(std::string_view text, std::chrono::milliseconds timeout, size_t from = 0);
    void Type(std::string_view keys);
    void Resize(int columns, int rows);
    void Signal(int signal_number);
    // Reads output until the program has stopped (Ctrl-Z; needs job_control); whether it did.
    bool WaitStopped(std::chrono::milliseconds timeout);
    // Continues the stopped program.
    void Continue();
    // Reads to the end and reaps the process; its wait status, or -1 when it did not end.
    int Finish(std::chrono::milliseconds timeout);

    const std::string& output() const { return output_; }
    // The terminal's mode as the program left it.
    bool echo_on() const;
    bool canonical_on() const;

    // The program's process, which leads the terminal's session.
    pid_t pid() const { return pid_; }

  private:
    int master_ = -1;
    pid_t pid_ = -1;
    int job_reports_ = -1;  // from the job-control shell: the program's pid, then 'S' per stop
    pid_t job_pid_ = -1;
    std::string output_;
};

}  // namespace test
