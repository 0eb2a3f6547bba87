// make-show end to end on a real clip, drawn in the default style.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "show_files.h"
#include "show_format.h"
#include "temp_folder.h"
#include "tool_run.h"

namespace maketest {
namespace {

// Runs make-show as a child process on the first three seconds of the clip, then judges the frames
// text it wrote; without the clip the test is skipped. The exit status and the frame count are
// asserted first, because the later checks read from those frames. They look at layout, variety of
// characters, the dark bars and movement between the first and last frame.
TEST(MakeShowRealClip, DrawsTheStreetWithManyCharacters) {
    if (!std::filesystem::exists(REAL_CLIP)) {
        GTEST_SKIP() << "no real clip: FetchRealClip could not download it";
    }
    const test::TempFolder folder;
    const std::string outdir = folder.path() + "/show";
    const RunResult r = RunTool({MAKE_SHOW_PROGRAM, "--files", "--end", "3", REAL_CLIP, outdir});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("has no sound"), std::string::npos) << r.err;
    const std::vector<std::string> frames = SplitFrames(ReadFile(outdir + "/frames.txt"));
    ASSERT_EQ(frames.size(), 49u) << "round(3000 ms / 61.64 ms)";
    std::string printable;
    // 0x20 to 0x7e is 95 characters; the bound leaves out the delete character 0x7f.
    for (char c = 0x20; c < 0x7f; ++c) printable += c;
    std::set<char> used;
    for (const std::string& frame : frames) {
        ASSERT_EQ(FrameFault(frame, printable), "");
        used.insert(frame.begin(), frame.end());
    }
    EXPECT_GT(used.size(), 30u) << "shapes and tones, not lit and dark";
    // The 16:9 clip is letterboxed: the top and bottom lines are dark bars.
    for (const std::string& frame : frames) {
        using namespace show_format;
        EXPECT_EQ(frame.substr(0, kColumns), std::string(kColumns, ' '));
        // With 30 rows of 82 bytes, the last line starts at 29 * 82 = 2378.
        EXPECT_EQ(frame.substr((kRows - 1) * kLineBytes, kColumns), std::string(kColumns, ' '));
    }
    EXPECT_NE(frames.front(), frames.back()) << "the camera moves";
}

}  // namespace
}  // namespace maketest
