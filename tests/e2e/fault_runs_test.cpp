// The real program where things go wrong around it: each fault has a quiet, clear outcome and
// nothing of the user's is lost.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "run.h"
#include "show_expectations.h"
#include "temp_folder.h"

namespace {

// A copy of `program` in `folder` that an unprivileged user can run, wherever the build lives.
std::string RunnableByAnyone(const std::string& program, const test::TempFolder& folder) {
    const std::string& dir = folder.path();
    chmod(dir.c_str(), 0755);
    const std::string copy = dir + "/starshow";
    std::filesystem::copy_file(program, copy);
    chmod(copy.c_str(), 0755);
    return copy;
}

// The music then plays from the temporary folder (to no sound server here), and nothing is left
// there either.
TEST(FaultRuns, UnwritableFolderStillGetsTheWholeShow) {
    SKIP_IF_MISSING(test::MissingUserNobody());
    const test::TempFolder program_folder;
    const std::string program = RunnableByAnyone(FIXTURE5_PROGRAM, program_folder);
    const test::TempFolder dir_folder;
    const std::string& dir = dir_folder.path();
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    const test::TempFolder home_folder;
    const std::string& home = home_folder.path();
    const test::TempFolder temporary_folder;
    const std::string& temporary = temporary_folder.path();
    for (const std::string& d : {home, temporary}) ASSERT_EQ(chmod(d.c_str(), 01777), 0);
    test::Options options{
        {}, dir, {"HOME=" + home, "TMPDIR=" + temporary, "PULSE_SERVER=unix:" + home + "/none"}};
    options.unprivileged = true;
    const test::PipedResult r = test::RunPiped(program, options);
    EXPECT_EQ(r.out, test::PipedShowOutput(5));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::ShellStatus(r.status), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

// The command line comes from /proc, which a chroot or a sandbox may not have, or may mask: the
// show runs all the same. Each case hides it in a mount namespace of the run's own.
struct ProcCase {
    const char* name;
    const char* hide;  // shell command run in the namespace before the program
};

void PrintTo(const ProcCase& c, std::ostream* os) {
    *os << c.name;
}

class WithoutCommandLine : public testing::TestWithParam<ProcCase> {
  protected:
    // unshare running `then` after hiding /proc in a mount namespace of its own.
    static test::PipedResult Hidden(const std::string& then, const std::string& dir) {
        return test::RunPiped("/usr/bin/unshare",
                              {{"--mount", "--propagation", "private", "sh", "-c",
                                std::string(GetParam().hide) + " && " + then, FIXTURE5_PROGRAM},
                               dir,
                               {}});
    }
};

TEST_P(WithoutCommandLine, StillGetsTheWholeShow) {
#if defined(__SANITIZE_ADDRESS__)
    if (std::string(GetParam().name) == "NoProc") {
        GTEST_SKIP() << "the sanitizers' run-time cannot start without /proc";
    }
#endif
    // Not every place can hide /proc (it takes root, and a root that is a mount point, which a
    // chroot's is not): tried first without the program.
    const test::PipedResult tried = Hidden("true", "");
    if (test::ShellStatus(tried.status) != 0) {
        GTEST_SKIP() << "cannot hide /proc in a mount namespace here: "
                     << (tried.err.empty() ? "unshare exited with status " +
                                                 std::to_string(test::ShellStatus(tried.status))
                                           : tried.err.substr(0, tried.err.find('\n')));
    }
    const test::TempFolder dir_folder;
    const std::string& dir = dir_folder.path();
    const test::PipedResult r = Hidden("exec \"$0\"", dir);
    EXPECT_EQ(r.out, test::PipedShowOutput(5));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::ShellStatus(r.status), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

INSTANTIATE_TEST_SUITE_P(Hidden, WithoutCommandLine,
                         testing::Values(ProcCase{"NoProc", "mount -t tmpfs none /proc"},
                                         ProcCase{"MaskedCommandLine",
                                                  "mount --bind /dev/null /proc/$$/cmdline"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A full disk is /dev/full, which a minimal /dev may lack.
std::string MissingFullDevice() {
    const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
    const bool full = fd >= 0 && write(fd, "x", 1) < 0 && errno == ENOSPC;
    if (fd >= 0) close(fd);
    return full ? "" : "no /dev/full here that refuses writes as a full disk does";
}

struct OutputCase {
    const char* name;
    const char* redirection;  // of the program's standard output, in bash
    int status;
    const char* error;         // on standard error
    std::string (*missing)();  // what the place may lack for the redirection, or nullptr
};

void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(FailedOutput, EndsTheShowWithItsStatusAndLeavesNoFile) {
    if (GetParam().missing != nullptr) SKIP_IF_MISSING(GetParam().missing());
    const test::TempFolder dir_folder;
    const std::string& dir = dir_folder.path();
    // SIGPIPE ignored, as some launchers leave it: a closed pipe still ends as the signal would.
    const std::string command = "trap '' PIPE; cd " + dir + " && \"$0\" </dev/null " +
                                GetParam().redirection + "; exit ${PIPESTATUS[0]}";
    const test::PipedResult r =
        test::RunPiped("/bin/bash", {{"-c", command, FIXTURE40_PROGRAM}, "", {}});
    EXPECT_EQ(test::ShellStatus(r.status), GetParam().status);
    EXPECT_EQ(r.err, GetParam().error);
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the program left files behind";
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FailedOutput,
    testing::Values(
        OutputCase{"FullDisk", ">/dev/full", 1,
                   "starshow: standard output: No space left on device\n", MissingFullDevice},
        OutputCase{"ClosedPipe", "| head -c 5000 >/dev/null", 128 + SIGPIPE, "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
