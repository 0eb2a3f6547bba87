// The program with its music under valgrind's memcheck: a short show that plays through a
// private PulseAudio server, with no memory error and nothing definitely lost. The show lasts
// long enough (40 frames) for the music to start under valgrind, where opening the sound output
// on its thread is slow.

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

TEST(MemcheckShow, NoMemoryErrorsAndNoDefiniteLeaks) {
    test::SoundServer server;
    test::SinkRecording recording(server);
    const test::TempFolder folder;
    const std::string& dir = folder.path();
    test::Options options{{"--error-exitcode=99", "--leak-check=full",
                           "--errors-for-leak-kinds=definite", FIXTURE40_PROGRAM},
                          dir,
                          server.ClientEnvironment()};
    options.input_from_null = true;
    options.time_limit = 120s;
    const test::PipedResult r = test::RunPiped(VALGRIND, options);

    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(test::ShellStatus(r.status), 0) << r.err;
    EXPECT_NE(r.err.find("ERROR SUMMARY: 0 errors"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, test::PipedShowOutput(40));
    EXPECT_GT(test::FindTone(recording.Stop()).seconds, 0) << "the music was playing";
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the program left files behind";
}

}  // namespace
