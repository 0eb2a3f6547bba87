// A show made by make-show, built into the program with --build and played through a pipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "show_files.h"
#include "show_format.h"
#include "temp_folder.h"
#include "test_videos.h"
#include "tool_run.h"

namespace maketest {
namespace {

namespace fs = std::filesystem;

// Makes a show from the generated test video, has the same run build it into a program, then runs
// that program and compares its standard output with the frames text. The build needs the
// project's sources, so without them the test is skipped. The program can be started only after
// make-show has succeeded, which is why that status is asserted first.
TEST(ShowBuild, ProgramPlaysEveryFrameOfTheMadeShow) {
    const fs::path project = STARSHOW_PROJECT_DIR;
    if (!fs::exists(project / "CMakePresets.json") || !fs::exists(project / "app")) {
        GTEST_SKIP() << "the program's sources are not in " << project;
    }
    const test::TempFolder base_folder;
    const std::string& base = base_folder.path();
    const std::string outdir = base + "/show";
    const RunResult made = RunTool(
        {MAKE_SHOW_PROGRAM, "--build", "--build-dir", base + "/build", MovingVideo(), outdir});
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const std::vector<std::string> frames = SplitFrames(ReadFile(outdir + "/frames.txt"));
    ASSERT_EQ(frames.size(), 49u);

    const RunResult played = RunTool({base + "/build/starshow"});
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(std::count(played.out.begin(), played.out.end(), '\f'), 49)
        << "a form feed after each frame";
    EXPECT_TRUE(played.out.ends_with("Press any key to continue . . . \n")) << played.out;
    // Through a pipe each frame is its 2,400 characters, without line ends.
    std::string first;
    for (int line = 0; line < show_format::kRows; ++line) {
        first += frames[0].substr(line * show_format::kLineBytes, show_format::kColumns);
    }
    // The extra character is the form feed that closes the first frame.
    EXPECT_EQ(played.out.substr(0, show_format::kFrameCharacters + 1), first + "\f");
}

}  // namespace
}  // namespace maketest
