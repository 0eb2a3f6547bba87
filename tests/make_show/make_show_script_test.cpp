// tools/make-show, run from the source tree as a user runs it: it builds what it needs in its
// build folder the first time, and two conversions started at once (a script converting several
// videos) both get there.

#include <gtest/gtest.h>

#include <future>

#include "temp_folder.h"
#include "test_videos.h"
#include "tool_run.h"

namespace maketest {
namespace {

const std::string kScript = STARSHOW_PROJECT_DIR "/tools/make-show";

TEST(MakeShowScript, TwoConversionsStartedAtOnceOnAFreshBuildFolderBothSucceed) {
    const test::TempFolder folder;
    const std::string& video = MovingVideo();
    auto convert = [&](const std::string& name) {
        return RunTool({"/usr/bin/env", "MAKE_SHOW_BUILD_DIR=" + folder.path() + "/build", kScript,
                        "--files", video, folder.path() + "/" + name});
    };
    auto first = std::async(std::launch::async, convert, "first");
    auto second = std::async(std::launch::async, convert, "second");
    const RunResult a = first.get(), b = second.get();
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    const std::string frames = ReadFile(folder.path() + "/first/frames.txt");
    EXPECT_FALSE(frames.empty());
    EXPECT_TRUE(frames == ReadFile(folder.path() + "/second/frames.txt"));
}

}  // namespace
}  // namespace maketest
