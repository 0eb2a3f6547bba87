// The Windows programs' pictures against their music under Wine, end to end: each build's program,
// its output piped, its sound through Wine's multimedia service into a private PulseAudio server
// whose sink is recorded, and a track that clicks at every 8th frame's moment. Under Wine the
// music is heard a moment after the service says it plays, and nothing tells the program when;
// so what is held to is that a held output or a stop costs nothing against the music: from a
// second after it, each click comes as it did before (loose bounds: bench/music_sync measures
// the figures).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <tuple>

#include "heard_frames.h"
#include "show_format.h"
#include "sound_server.h"
#include "temp_folder.h"
#include "windows_builds.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kClickEvery = 8;
const double kFrameMs = show_format::kFrameSeconds * 1000;

enum class Disturbance { kOutputHeld, kStopped };

struct Case {
    const char* name;
    Disturbance disturbance;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class WineMusicSync : public testing::TestWithParam<std::tuple<const windows::Build*, Case>> {};

TEST_P(WineMusicSync, ADisturbanceCostsNothingAgainstTheMusic) {
    const windows::Build& build = *std::get<0>(GetParam());
    const Disturbance disturbance = std::get<1>(GetParam()).disturbance;
    SKIP_UNLESS_WINE_RUNS(build);
    test::SoundServer server;
    const test::TempFolder folder;
    test::TimedSinkRecording recording(server);
    test::TimedShow show(
        {build.wine, windows::Program(build, "starshow_clicks200")},
        {{},
         folder.path(),
         {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all", "PULSE_SERVER=" + server.address()}});
    show.Read(4s);
    ASSERT_FALSE(show.frames().empty()) << "no frame came";
    const Clock::time_point disturbed = Clock::now();
    if (disturbance == Disturbance::kOutputHeld) {
        show.Hold(3s);
    } else {
        show.Stop(3s);
    }
    const Clock::time_point settled = Clock::now() + 1s;
    EXPECT_EQ(test::ShellStatus(show.Finish(20s)), 0);
    // Frames the music passed are left out whole: each frame still ends with its clear.
    EXPECT_EQ(show.frames_run_together(), 0);
    const std::vector<test::HeardClick> clicks = recording.StopAndFindClicks();

    std::vector<double> before =
        test::ClickOffsets(show.frames(), clicks, kClickEvery, show.frames().front().at, disturbed);
    const std::vector<double> after =
        test::ClickOffsets(show.frames(), clicks, kClickEvery, settled);
    ASSERT_GE(before.size(), 4u) << "too few clicks heard before";
    ASSERT_GE(after.size(), 4u) << "too few clicks heard after";
    std::nth_element(before.begin(), before.begin() + before.size() / 2, before.end());
    const double undisturbed = before[before.size() / 2];
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_LT(std::abs(after[i] - undisturbed), kFrameMs)
            << "click " << i << " after, against " << undisturbed << " ms before";
    }
}

INSTANTIATE_TEST_SUITE_P(
    PicturesAgainstMusic, WineMusicSync,
    testing::Combine(testing::ValuesIn(windows::kPlayed),
                     testing::Values(Case{"AfterTheOutputWasHeld", Disturbance::kOutputHeld},
                                     Case{"AfterTheProgramWasStopped", Disturbance::kStopped})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param)->short_name) + std::get<1>(info.param).name;
    });

}  // namespace
