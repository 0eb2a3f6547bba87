// A sound server that stops answering in the middle of the show (SIGSTOP, as a hung one), end to
// end: the real program, its output piped, a private PulseAudio server whose sink is recorded,
// and a track that clicks at every 8th frame's moment. The pictures never stand still for the
// sound: stopped for a while, the frames keep coming and, once the server goes on, the music is
// brought to them; stopped for good, the show still ends on time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "heard_frames.h"
#include "show_format.h"
#include "sound_server.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kClickEvery = 8;
constexpr int kFrames = 260;
const double kFrameMs = show_format::kFrameSeconds * 1000;
const auto kShowLength = std::chrono::duration_cast<Clock::duration>(
    std::chrono::duration<double>(kFrames * show_format::kFrameSeconds));

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

class StoppedServer : public testing::Test {
  protected:
    test::SoundServer server_;
    const test::TempFolder folder_;
    const test::TempFolder config_;
    test::TimedSinkRecording recording_{server_};
    test::TimedShow show_{{STOPPED_SERVER_PROGRAM},
                          {{},
                           folder_.path(),
                           {server_.HomeSetting(), "PULSE_SERVER=" + server_.address(),
                            "ALSA_CONFIG_PATH=" + config_.path() + "/none"}}};
};

TEST_F(StoppedServer, ForFiveSecondsTheFramesKeepComingAndTheMusicIsBroughtToThem) {
    show_.Read(3s);
    ASSERT_FALSE(show_.frames().empty()) << "no frame came";
    server_.Stop();
    const Clock::time_point stopped = Clock::now();
    show_.Read(8s);
    server_.Continue();
    const Clock::time_point continued = Clock::now();
    EXPECT_EQ(test::ShellStatus(show_.Finish(20s)), 0);

    // The longest time without a new picture while the server did not answer.
    const std::vector<test::TimedFrame>& frames = show_.frames();
    double longest_ms = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].at < stopped || frames[i - 1].at > continued) continue;
        longest_ms = std::max(longest_ms, Ms(frames[i].at - frames[i - 1].at));
    }
    EXPECT_LE(longest_ms, 1100) << "the pictures stood still";

    const std::vector<double> offsets =
        test::ClickOffsets(frames, recording_.StopAndFindClicks(), kClickEvery, continued + 1s);
    ASSERT_GE(offsets.size(), 8u) << "too few clicks heard after the server went on";
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        EXPECT_LT(std::abs(offsets[i]), kFrameMs) << "click " << i << " of those measured";
    }
}

TEST_F(StoppedServer, ForGoodTheShowEndsAtItsLengthAndSaysGoodbye) {
    show_.Read(3s);
    ASSERT_FALSE(show_.frames().empty()) << "no frame came";
    server_.Stop();
    const int status =
        show_.Finish(std::chrono::duration_cast<std::chrono::milliseconds>(kShowLength) + 10s);
    const Clock::time_point ended = Clock::now();
    EXPECT_EQ(test::ShellStatus(status), 0);
    EXPECT_LE(Ms(ended - show_.frames().front().at), Ms(kShowLength + 1s))
        << "the show did not end on time";
    EXPECT_NE(show_.rest().find("Thanks for watching!"), std::string::npos)
        << "no goodbye: " << show_.rest();
}

}  // namespace
