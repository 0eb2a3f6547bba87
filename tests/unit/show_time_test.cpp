// The show's time that the two halves share, against a clock, keys and a music of the test's own:
// the pause after a frame, and the wait for its moment that brings the music to the pictures when
// it must.

#include "show_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

#include "platform/api.h"

namespace {

using platform::FrameTimeline;
using Ticks = FrameTimeline::Ticks;
using namespace std::chrono_literals;

using platform::Key;

Ticks now{};
// The music: not heard at all, or heard from `music_from` at `music_at` and on with the clock
// (queued and not heard yet before then); paused, it stands at `music_from`.
bool heard = false;
bool music_paused = false;
Ticks music_at{};
Ticks music_from{};
std::optional<Ticks> brought_to;
int music_pauses = 0;
int music_resumes = 0;
// The pause line, as the half was last told.
bool paused_line = false;
// The viewer's keys: each pressed at its moment.
struct Press {
    Ticks at;
    Key key;
};
std::deque<Press> presses;
// How often the timeline has been asked: it looks at the music each time.
int asked = 0;

Ticks Moment(std::int64_t k) {
    return Ticks(k * 219'000'000'000LL / 3553);
}

}  // namespace

namespace platform::half {

FrameTimeline::Ticks Now() {
    return now;
}
void WaitUntil(FrameTimeline::Ticks due) {
    now = std::max(now, due);
}
Key WaitForKey(FrameTimeline::Ticks due) {
    if (!presses.empty() && presses.front().at <= due) {
        const Press press = presses.front();
        presses.pop_front();
        now = std::max(now, press.at);
        return press.key;
    }
    WaitUntil(due);
    return Key::kNone;
}
FrameTimeline::Music MusicNow() {
    ++asked;
    if (!heard || music_paused) return {};
    if (now < music_at) return {FrameTimeline::Music::State::kStarting, {}};
    return {FrameTimeline::Music::State::kPlaying, music_from + (now - music_at)};
}
void BringMusicTo(FrameTimeline::Ticks position) {
    brought_to = position;
    music_from = position;
    music_at = now;
    music_paused = false;
}
void PauseMusic() {
    ++music_pauses;
    if (heard && !music_paused) music_from += now - music_at;
    music_paused = true;
}
// As a sound output does, the music is heard again a little after it is told to go on.
constexpr Ticks kResumeLatency = 50ms;
void ResumeMusic() {
    ++music_resumes;
    music_paused = false;
    music_at = now + kResumeLatency;
}
void ShowPaused(bool paused) {
    paused_line = paused;
}

}  // namespace platform::half

namespace {

// One run of a show through the shared timeline: the frames by the clock, a program that falls
// behind, then music heard late.
TEST(FramePacing, NoPauseForAFrameThatIsDueAndTheMusicIsBroughtToThePictures) {
    platform::ShowTime show;
    const auto Sleep = [&](int ms) { show.PauseAfterFrame(std::chrono::milliseconds(ms)); };
    const auto WaitForNextFrame = [&] { return show.WaitForNextFrame(); };
    Sleep(32);
    EXPECT_EQ(now, 0s) << "no pause before the first frame";
    EXPECT_TRUE(WaitForNextFrame());

    // On time: the pause is taken, but not past the frame's moment.
    Sleep(32);
    EXPECT_EQ(now, 32ms);
    Sleep(33);
    EXPECT_EQ(now, Moment(1)) << "the pause ran past the frame's moment";
    EXPECT_TRUE(WaitForNextFrame());

    // Behind (a slow write): frame 2 is due already, so it gets no pause.
    now = Moment(2) + 5ms;
    Sleep(32);
    EXPECT_EQ(now, Moment(2) + 5ms) << "a pause for a frame that is due";
    EXPECT_TRUE(WaitForNextFrame());

    // The music is first heard now, from its start, far behind the pictures: it is brought to
    // their moment, and they go on by the clock meanwhile.
    now = Moment(3);
    heard = true;
    music_at = now;
    EXPECT_TRUE(WaitForNextFrame());
    now += 10ms;
    EXPECT_TRUE(WaitForNextFrame());
    ASSERT_TRUE(brought_to);
    EXPECT_EQ(*brought_to, Moment(3) + 10ms);
    EXPECT_EQ(now, Moment(4));
}

// The pause that finds its frame due has decided it: the clear shows it without asking the
// timeline again.
TEST(FramePacing, TheClearCarriesOutWhatThePauseDecided) {
    platform::ShowTime show;
    const auto Sleep = [&](int ms) { show.PauseAfterFrame(std::chrono::milliseconds(ms)); };
    const auto WaitForNextFrame = [&] { return show.WaitForNextFrame(); };
    now = Ticks();
    heard = false;
    EXPECT_TRUE(WaitForNextFrame());

    // Behind the clock: frame 1 is due at the pause.
    now = Moment(1) + 5ms;
    asked = 0;
    Sleep(32);
    EXPECT_TRUE(WaitForNextFrame());
    EXPECT_EQ(asked, 1) << "the frame was decided twice";
    EXPECT_EQ(now, Moment(1) + 5ms) << "a pause for a frame that is due";
}

// A fresh show whose music is heard from its start, with the clock.
void StartWithMusic() {
    now = Ticks();
    heard = true;
    music_paused = false;
    music_at = Ticks();
    music_from = Ticks();
    brought_to.reset();
    music_pauses = music_resumes = 0;
    paused_line = false;
    presses.clear();
}

struct Drawn {
    std::int64_t frame;
    bool shown;
    Ticks at;
};

// The program's frame loop over `show` for `frames` frames (or until the show is ended): write,
// pause, clear, then the frame after.
std::vector<Drawn> Play(platform::ShowTime& show, int frames, std::int64_t from = 0) {
    std::vector<Drawn> drawn;
    for (std::int64_t k = from; k >= 0 && static_cast<int>(drawn.size()) < frames;
         k = show.FrameAfter(k)) {
        show.PauseAfterFrame(32ms);
        const bool shown = show.WaitForNextFrame();
        drawn.push_back({k, shown, now});
    }
    return drawn;
}

// Paused for 2 s with the music standing still meanwhile: the show goes on from the frame that
// was next, with the music from where it stood. It is not music that stood still: the pictures
// stay with the music rather than bringing it anywhere.
TEST(ShowTime, APauseIsNotAStall) {
    StartWithMusic();
    platform::ShowTime show;
    presses = {{Moment(10) + 10ms, Key::kSpace}, {Moment(10) + 2010ms, Key::kSpace}};
    const std::vector<Drawn> drawn = Play(show, 20);
    EXPECT_EQ(music_pauses, 1);
    EXPECT_EQ(music_resumes, 1);
    EXPECT_FALSE(paused_line) << "the pause line stayed after the pause";
    EXPECT_FALSE(brought_to) << "the music was moved after the pause, as after a stall";
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].frame, static_cast<std::int64_t>(i)) << "a frame was skipped";
        EXPECT_TRUE(drawn[i].shown) << "frame " << drawn[i].frame;
    }
    // Frame 11 was next: shown when the music, heard again from Moment(10) + 10 ms, reaches it.
    const Ticks resumed = Moment(10) + 2010ms + platform::half::kResumeLatency;
    EXPECT_EQ(drawn[11].at, resumed + (Moment(11) - (Moment(10) + 10ms)));
    EXPECT_EQ(drawn[19].at - drawn[11].at, Moment(19) - Moment(11));
}

// Left, Right and Home: the frame written is not shown, the show goes on from the frame of the
// moment 5 s back or ahead (or the start), and the music is brought to that frame's moment.
struct Move {
    const char* name;
    Key key;
    std::int64_t at_frame;  // the key comes while this frame waits for its moment
    std::int64_t to_frame;
};

void PrintTo(const Move& move, std::ostream* os) {
    *os << move.name;
}

class ShowTimeMoves : public testing::TestWithParam<Move> {};

TEST_P(ShowTimeMoves, ASeekMovesBothClocks) {
    const Move& move = GetParam();
    StartWithMusic();
    platform::ShowTime show;
    presses = {{Moment(move.at_frame) - 5ms, move.key}};
    const std::vector<Drawn> drawn = Play(show, static_cast<int>(move.at_frame) + 4);
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(move.at_frame) + 4);
    const Drawn& left_out = drawn[static_cast<std::size_t>(move.at_frame)];
    EXPECT_EQ(left_out.frame, move.at_frame);
    EXPECT_FALSE(left_out.shown) << "the frame written before the key was shown";
    ASSERT_TRUE(brought_to);
    EXPECT_EQ(*brought_to, Moment(move.to_frame));
    for (std::size_t i = 1; i < 4; ++i) {
        const Drawn& after = drawn[static_cast<std::size_t>(move.at_frame) + i];
        EXPECT_EQ(after.frame, move.to_frame + static_cast<std::int64_t>(i) - 1);
        EXPECT_TRUE(after.shown);
        // The music, from the new frame's moment on at the key: each frame with it.
        EXPECT_EQ(after.at - left_out.at, Moment(after.frame) - Moment(move.to_frame))
            << "frame " << after.frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, ShowTimeMoves,
                         testing::Values(Move{"Back", Key::kLeft, 100, 100 - 82},
                                         Move{"BackPastTheStart", Key::kLeft, 30, 0},
                                         Move{"Ahead", Key::kRight, 30, 30 + 81},
                                         Move{"Restart", Key::kHome, 50, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// q and Esc end the show at once: the frame written is not shown, no frame follows, the music
// stops, and nothing waits any more.
class ShowTimeEnds : public testing::TestWithParam<Key> {};

TEST_P(ShowTimeEnds, QuitEndsAtOnce) {
    StartWithMusic();
    platform::ShowTime show;
    presses = {{Moment(5) - 5ms, GetParam()}};
    const std::vector<Drawn> drawn = Play(show, 100);
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_FALSE(drawn[5].shown);
    EXPECT_EQ(drawn[5].at, Moment(5) - 5ms) << "the end waited";
    EXPECT_EQ(music_pauses, 1) << "the music went on";
    EXPECT_TRUE(show.ended());
    EXPECT_FALSE(show.WaitForNextFrame());
    EXPECT_EQ(now, Moment(5) - 5ms);
}

INSTANTIATE_TEST_SUITE_P(Keys, ShowTimeEnds, testing::Values(Key::kQ, Key::kEscape),
                         [](const auto& info) {
                             return std::string(info.index == 0 ? "Q" : "Esc");
                         });

}  // namespace
