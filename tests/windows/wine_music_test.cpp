// The background music under Wine: the real multimedia service plays the embedded track (through
// GStreamer into a private sound server), and the temporary copy is gone after the run.

#include <gtest/gtest.h>

#include <filesystem>

#include "sound_server.h"
#include "temp_folder.h"
#include "tone_analysis.h"
#include "windows_builds.h"

namespace {

using WineMusic = windows::PlayedBy;

TEST_P(WineMusic, EmbeddedToneReachesTheSoundServerAndNoCopyRemains) {
    SKIP_UNLESS_WINE_RUNS(build());
    test::SoundServer server;
    const test::TempFolder folder;
    const std::string& dir = folder.path();
    test::SinkRecording recording(server);
    // 40 frames under Wine outlast the two-second tone.
    const test::PipedResult r =
        windows::RunUnderWine(build(), windows::Program(build(), "starshow_fixture40"), dir, {},
                              {"PULSE_SERVER=" + server.address()});
    const std::vector<std::int16_t> samples = recording.Stop();

    EXPECT_EQ(test::ShellStatus(r.status), 0) << r.err;
    EXPECT_NE(r.out.find("Thanks for watching"), std::string::npos);
    // The whole two-second tone at 880 Hz (Wine cuts the last moment of a track).
    const test::ToneSpan tone = test::FindTone(samples);
    EXPECT_GT(tone.seconds, 1.5) << "too little of the tone reached the sink";
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the program left files behind";
}

INSTANTIATE_TEST_SUITE_P(Builds, WineMusic, testing::ValuesIn(windows::kPlayed),
                         windows::BuildName);

}  // namespace
