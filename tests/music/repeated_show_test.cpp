// A one-picture show with its music, a hundred times in a row against one sound server: no run
// hangs or fails, and each takes its temporary track away with it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "run.h"
#include "show_expectations.h"
#include "sound_server.h"
#include "temp_folder.h"
#include "tone_analysis.h"

namespace {

using namespace std::chrono_literals;

TEST(RepeatedShow, AHundredRunsInARowEachEndCleanly) {
    test::SoundServer server;
    test::SinkRecording recording(server);
    const test::TempFolder folder;
    const std::string& dir = folder.path();
    test::Options options{{}, dir, server.ClientEnvironment()};
    options.input_from_null = true;
    options.time_limit = 10s;
    for (int run = 1; run <= 100; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const test::PipedResult r = test::RunPiped(MUSIC1_PROGRAM, options);
        ASSERT_FALSE(r.timed_out) << "hung";
        ASSERT_EQ(test::ShellStatus(r.status), 0);
        ASSERT_EQ(r.err, "");
        ASSERT_EQ(r.out, test::PipedShowOutput(1));
        ASSERT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir + "/2.mp3")))
            << "2.mp3 left behind";
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the program left files behind";
    EXPECT_GT(test::FindTone(recording.Stop()).seconds, 0) << "the music reached the server";
}

}  // namespace
