// The background music under Wine: the real multimedia service plays the embedded track (through
// GStreamer into a private sound server), and the temporary copy is gone after the run.

#include <gtest/gtest.h>

#include <filesystem>

#include "sound_server.h"
#include "windows_builds.h"

namespace {

TEST(WineMusic, EmbeddedToneReachesTheSoundServerAndNoCopyRemains) {
    windows::SoundServer server;
    const std::string dir = test::MakeTempDir();
    windows::SinkRecording recording(server);
    // 40 frames under Wine outlast the two-second tone.
    const test::PipedResult r = windows::RunUnderWine(
        windows::Program(windows::kX64, "starshow_fixture40"), dir, {}, {server.ClientVariable()});
    const std::vector<std::int16_t> samples = recording.Stop();

    EXPECT_EQ(test::ShellStatus(r.status), 0) << r.err;
    EXPECT_NE(r.out.find("Thanks for watching"), std::string::npos);
    const windows::Tone tone = windows::FindTone(samples, 44100);
    EXPECT_GT(tone.seconds, 0.25) << "too little sound reached the sink";
    EXPECT_NEAR(tone.hertz, 880.0, 10.0);
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the program left files behind";
    std::filesystem::remove_all(dir);
}

}  // namespace
