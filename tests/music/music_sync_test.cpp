// The pictures keep with the music as it is heard, end to end: the real program, its output
// piped, a private PulseAudio server whose sink is recorded, and a track that clicks at every
// 8th frame's moment. Undisturbed, and from a second after the output was not read or the
// program was stopped, each click comes with its frame (loose bounds: bench/music_sync
// measures the figures).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "heard_frames.h"
#include "show_format.h"
#include "sound_server.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;

constexpr int kClickEvery = 8;
const double kFrameMs = show_format::kFrameSeconds * 1000;

enum class Disturbance { kNone, kOutputHeld, kStopped };

struct Case {
    const char* name;
    Disturbance disturbance;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class MusicSync : public testing::TestWithParam<Case> {};

TEST_P(MusicSync, EachClickComesWithItsFrame) {
    test::SoundServer server;
    const test::TempFolder folder;
    const test::TempFolder config;
    test::TimedSinkRecording recording(server);
    test::TimedShow show({CLICKS_PROGRAM},
                         {{},
                          folder.path(),
                          {server.HomeSetting(), "PULSE_SERVER=" + server.address(),
                           "ALSA_CONFIG_PATH=" + config.path() + "/none"}});
    // Three seconds in, the disturbance lasts three seconds; the 200 frames take 12.3 s.
    show.Read(3s);
    ASSERT_FALSE(show.frames().empty()) << "no frame came";
    auto measured_from = show.frames().front().at;
    switch (GetParam().disturbance) {
        case Disturbance::kNone:
            break;
        case Disturbance::kOutputHeld:
            show.Hold(3s);
            measured_from = std::chrono::steady_clock::now() + 1s;
            break;
        case Disturbance::kStopped:
            show.Stop(3s);
            measured_from = std::chrono::steady_clock::now() + 1s;
            break;
    }
    EXPECT_EQ(test::ShellStatus(show.Finish(15s)), 0);
    const std::vector<double> offsets = test::ClickOffsets(
        show.frames(), recording.StopAndFindClicks(), kClickEvery, measured_from);

    ASSERT_GE(offsets.size(), 8u) << "too few clicks heard";
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        EXPECT_LT(std::abs(offsets[i]), kFrameMs) << "click " << i << " of those measured";
    }
}

INSTANTIATE_TEST_SUITE_P(PicturesAgainstMusic, MusicSync,
                         testing::Values(Case{"Undisturbed", Disturbance::kNone},
                                         Case{"AfterTheOutputWasHeld", Disturbance::kOutputHeld},
                                         Case{"AfterTheProgramWasStopped", Disturbance::kStopped}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
