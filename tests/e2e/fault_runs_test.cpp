// The real program where things go wrong around it: each fault has a quiet, clear outcome and
// nothing of the user's is lost.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "run.h"
#include "show_expectations.h"

namespace {

// A copy of `program` that an unprivileged user can run, wherever the build lives.
std::string RunnableByAnyone(const std::string& program) {
    const std::string dir = test::MakeTempDir();
    chmod(dir.c_str(), 0755);
    const std::string copy = dir + "/starshow";
    std::filesystem::copy_file(program, copy);
    chmod(copy.c_str(), 0755);
    return copy;
}

// The music then plays from the temporary folder (to no sound server here), and nothing is left
// there either.
TEST(FaultRuns, UnwritableFolderStillGetsTheWholeShow) {
    const std::string program = RunnableByAnyone(FIXTURE5_PROGRAM);
    const std::string dir = test::MakeTempDir();
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    const std::string home = test::MakeTempDir();
    const std::string temporary = test::MakeTempDir();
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
    for (const std::string& d : {dir, home, temporary}) std::filesystem::remove_all(d);
    std::filesystem::remove_all(std::filesystem::path(program).parent_path());
}

}  // namespace
