// The real program where things go wrong around it: each fault has a quiet, clear outcome and
// nothing of the user's is lost.

#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(FaultRuns, UnwritableFolderStillGetsTheWholeShowWithoutMusic) {
    const test::TempFolder program_folder;
    const std::string program = RunnableByAnyone(FIXTURE5_PROGRAM, program_folder);
    const test::TempFolder folder;
    const std::string& dir = folder.path();
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    test::Options options{{}, dir, {}};
    options.unprivileged = true;
    const test::PipedResult r = test::RunPiped(program, options);
    EXPECT_EQ(r.out, test::PipedShowOutput(5));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::ShellStatus(r.status), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
