// The program with standard output not a terminal: a plain stream of the frames, a form feed
// for every clear, then the closing message and the pause prompt.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "run.h"
#include "show_expectations.h"
#include "temp_folder.h"

namespace {

TEST(PipedShow, WritesFramesClearsClosingMessageAndPromptWhateverTheArguments) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"-h", "-x", "--versions", "/?", "frames.txt"}}) {
        const test::TempFolder folder;
        const std::string& dir = folder.path();
        test::PipedResult r = test::RunPiped(FIXTURE5_PROGRAM, {args, dir, {}});
        EXPECT_EQ(r.out, test::PipedShowOutput(5));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(test::ShellStatus(r.status), 0);
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the program left files behind";
    }
}

TEST(PipedShow, PauseWaitsForOneByteOfInput) {
    const test::TempFolder folder;
    test::PipedResult r = test::RunPiped(FIXTURE5_PROGRAM, {{}, folder.path(), {}}, "yz");
    EXPECT_EQ(test::ShellStatus(r.status), 0);
    EXPECT_TRUE(r.out.ends_with(test::kPausePrompt + "\n"));
}

TEST(PipedShow, FrameworkFailureReportsAndPausesWithoutShowAndKeepsTheUsersFiles) {
    const test::TempFolder folder;
    const std::string& dir = folder.path();
    std::ofstream(dir + "/2.mp3") << "the user's own file";
    test::PipedResult r = test::RunPiped(NO_APPLICATION_PROGRAM, {{}, dir, {}});
    EXPECT_EQ(r.err, test::kFatalError);
    EXPECT_EQ(r.out, test::kPausePrompt + "\n");
    EXPECT_EQ(test::ShellStatus(r.status), 1);
    std::ifstream kept(dir + "/2.mp3");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's own file");
}

class PipedShowReader : public testing::TestWithParam<const char*> {};

// Also when the program was started with SIGPIPE ignored, as some launchers do.
INSTANTIATE_TEST_SUITE_P(Launchers, PipedShowReader, testing::Values("trap - PIPE", "trap '' PIPE"),
                         [](const auto& info) { return info.index == 0 ? "Default" : "Ignored"; });

TEST_P(PipedShowReader, ThatGoesAwayEndsTheShowAtOnce) {
    const test::TempFolder folder;
    const std::string& dir = folder.path();
    const auto start = std::chrono::steady_clock::now();
    const std::string command = std::string(GetParam()) + "; cd " + dir + " && " +
                                FIXTURE40_PROGRAM +
                                " </dev/null | head -c 5000 >/dev/null; echo ${PIPESTATUS[0]}";
    const test::PipedResult r = test::RunPiped("/bin/bash", {{"-c", command}, "", {}});
    EXPECT_EQ(std::atoi(r.out.c_str()), 128 + SIGPIPE);
    // 40 frames would take about 2.5 s; the show must stop within a few frames.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the program left files behind";
}

}  // namespace
