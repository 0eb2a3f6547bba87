// The viewer's keys, end to end: the real program in a pseudo-terminal, a private PulseAudio
// server whose sink is recorded, and a track that clicks at every 8th frame's moment. Space
// pauses (the frame and the music stand, the pause line shows) and resumes, Left and Right go
// 5 s back and ahead, q ends with the closing message and the prompt; from a second after each
// key the clicks come with their frames (loose bounds: bench/music_sync measures the figures).
// With standard input not a terminal, nothing is read from it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "heard_frames.h"
#include "run.h"
#include "screen.h"
#include "show_expectations.h"
#include "show_format.h"
#include "sound_server.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kClickEvery = 8;
constexpr int kColumns = 100;
constexpr int kRows = 35;
const double kFrameMs = show_format::kFrameSeconds * 1000;
// 5 s of the show, in frames.
const int kSeekFrames = static_cast<int>(5 / show_format::kFrameSeconds);

// The show in a pseudo-terminal, each frame timed as the terminal receives it.
class TimedTerminalShow {
  public:
    TimedTerminalShow(const std::string& program, const test::Options& options)
        : session_(program, options, kColumns, kRows), screen_(kColumns, kRows) {}

    // Reads for `duration`; each new frame on the screen is timed at the end of its update.
    void Read(std::chrono::milliseconds duration) {
        const auto until = Clock::now() + duration;
        while (Clock::now() < until) {
            session_.ReadSome(std::chrono::duration_cast<std::chrono::milliseconds>(
                std::min<Clock::duration>(until - Clock::now(), 20ms)));
            const Clock::time_point now = Clock::now();
            screen_.Feed(std::string_view(session_.output()).substr(fed_));
            fed_ = session_.output().size();
            for (; seen_ < screen_.updates().size(); ++seen_) {
                for (const std::string& row : screen_.updates()[seen_]) {
                    const std::size_t label = row.find(" frame ");
                    if (label == std::string::npos) continue;
                    // An update that leaves the frame as it was (the pause line) is no frame.
                    const int frame = std::atoi(row.c_str() + label + 7);
                    if (frames_.empty() || frames_.back().frame != frame) {
                        frames_.push_back({now, frame});
                    }
                    break;
                }
            }
        }
    }
    // Presses `keys` and reads for `duration`; when they were pressed.
    Clock::time_point Press(const std::string& keys, std::chrono::milliseconds duration) {
        const Clock::time_point at = Clock::now();
        session_.Type(keys);
        Read(duration);
        return at;
    }
    // The frames that came from `from` until `until`.
    std::vector<test::TimedFrame> Between(Clock::time_point from, Clock::time_point until) const {
        std::vector<test::TimedFrame> span;
        for (const test::TimedFrame& frame : frames_) {
            if (frame.at >= from && frame.at < until) span.push_back(frame);
        }
        return span;
    }

    test::PtySession& session() { return session_; }
    const test::Screen& screen() const { return screen_; }
    const std::vector<test::TimedFrame>& frames() const { return frames_; }

  private:
    test::PtySession session_;
    test::Screen screen_;
    std::size_t fed_ = 0;
    std::size_t seen_ = 0;
    std::vector<test::TimedFrame> frames_;
};

std::vector<test::HeardClick> Between(const std::vector<test::HeardClick>& clicks,
                                      Clock::time_point from, Clock::time_point until) {
    std::vector<test::HeardClick> span;
    for (const test::HeardClick& click : clicks) {
        if (click.at >= from && click.at < until) span.push_back(click);
    }
    return span;
}

TEST(KeysShow, PauseSeekAndQuitWithTheMusicFollowing) {
    SKIP_IF_MISSING(test::MissingPseudoTerminal());
    test::SoundServer server;
    const test::TempFolder folder;
    const test::TempFolder config;
    test::TimedSinkRecording recording(server);
    TimedTerminalShow show(CLICKS_PROGRAM,
                           {{},
                            folder.path(),
                            {server.HomeSetting(), "PULSE_SERVER=" + server.address(),
                             "ALSA_CONFIG_PATH=" + config.path() + "/none"}});
    // The 200 frames take 12.3 s: 3 s in, a pause of 2 s; then back 5 s and ahead 5 s, 2.5 s
    // apart, and q at about 10 s into the show.
    show.Read(3s);
    ASSERT_FALSE(show.frames().empty()) << "no frame came";
    const auto paused = show.Press(" ", 2s);
    const bool pause_line =
        show.screen().Text().find("Paused: space to go on") != std::string::npos;
    const auto resumed = show.Press(" ", 2500ms);
    const bool pause_line_after = show.screen().Text().find("Paused:") != std::string::npos;
    const auto back = show.Press("\x1b[D", 2500ms);
    const auto ahead = show.Press("\x1b[C", 2500ms);
    const auto quit = show.Press("q", 0ms);
    ASSERT_TRUE(show.session().WaitFor(test::kPausePrompt, 5s)) << "no prompt after q";
    const std::vector<test::HeardClick> clicks = recording.StopAndFindClicks();
    show.session().Type("x");
    EXPECT_EQ(test::ShellStatus(show.session().Finish(5s)), 0);
    EXPECT_NE(show.session().output().find(test::kClosingMessage.substr(0, 20)), std::string::npos);

    // Paused: the frame stands, the music is still, and the pause line shows beside the picture.
    EXPECT_TRUE(show.Between(paused + 200ms, resumed).empty()) << "a frame came while paused";
    EXPECT_TRUE(Between(clicks, paused + 300ms, resumed).empty()) << "the music played on";
    EXPECT_TRUE(pause_line) << "no pause line";
    EXPECT_FALSE(pause_line_after) << "the pause line stayed";
    // Nothing skipped on resume: the frame after the pause follows the one before it.
    const auto before_pause = show.Between(show.frames().front().at, paused);
    const auto after_pause = show.Between(resumed, back);
    ASSERT_FALSE(before_pause.empty());
    ASSERT_FALSE(after_pause.empty());
    EXPECT_LE(after_pause.front().frame - before_pause.back().frame, 2);
    // Back and ahead: 5 s of frames.
    const auto before_back = show.Between(resumed, back);
    const auto after_back = show.Between(back, ahead);
    const auto after_ahead = show.Between(ahead, quit);
    ASSERT_FALSE(after_back.empty());
    ASSERT_FALSE(after_ahead.empty());
    EXPECT_NEAR(after_back.front().frame, before_back.back().frame - kSeekFrames, 3);
    EXPECT_NEAR(after_ahead.front().frame, after_back.back().frame + kSeekFrames, 3);
    // q: at once, long before the show's end.
    EXPECT_LT(show.frames().back().frame, 199);

    // From a second after each key until just before the next (whose music may be heard a few
    // milliseconds early in the recording), each click with its frame, within two frame periods:
    // loose, for a machine under load.
    struct Span {
        const char* name;
        Clock::time_point from, until;
        std::vector<test::TimedFrame> frames;
    };
    for (const Span& span : {Span{"after the pause", resumed, back, after_pause},
                             Span{"after back 5 s", back, ahead, after_back},
                             Span{"after ahead 5 s", ahead, quit, after_ahead}}) {
        const std::vector<double> offsets = test::ClickOffsetsSinceMove(
            span.frames, clicks, kClickEvery, span.from + 1s, span.until - 150ms);
        EXPECT_GE(offsets.size(), 2u) << "too few clicks heard " << span.name;
        for (double offset : offsets) EXPECT_LT(std::abs(offset), 2 * kFrameMs) << span.name;
    }
}

// Standard input a file or /dev/null while the show plays on a terminal: nothing is read from it
// during the show (the keys in the file do nothing), and the prompt takes one byte, as before.
class KeysNotATerminal : public testing::TestWithParam<const char*> {};

TEST_P(KeysNotATerminal, NothingIsRead) {
    SKIP_IF_MISSING(test::MissingPseudoTerminal());
    const test::TempFolder folder;
    const std::string input = GetParam()[0] == '/' ? GetParam() : folder.path() + "/keys";
    if (input != GetParam()) std::ofstream(input) << GetParam();
    // What is left of the input after the program is shown after it.
    const std::string script = "{ \"$0\"; printf 'left:['; cat; printf ']'; } < '" + input + "'";
    test::PtySession session("/bin/sh", {{"-c", script, FIXTURE40_PROGRAM}, folder.path(), {}},
                             kColumns, kRows);
    ASSERT_TRUE(session.WaitFor("]", 15s));
    EXPECT_EQ(test::ShellStatus(session.Finish(5s)), 0);
    test::Screen screen(kColumns, kRows);
    screen.Feed(session.output());
    std::string last;
    for (const auto& update : screen.updates()) {
        for (const std::string& row : update) {
            if (row.find(" frame ") != std::string::npos) last = row;
        }
    }
    EXPECT_NE(last.find(" frame 39 "), std::string::npos) << "the show did not play to its end";
    const std::string left = input == GetParam() ? "" : std::string(GetParam()).substr(1);
    EXPECT_NE(session.output().find(test::kPausePrompt + "\r\nleft:[" + left + "]"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Input, KeysNotATerminal, testing::Values(" q\x1b[D\x1b[Cq", "/dev/null"),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "AFile" : "DevNull");
                         });

}  // namespace
