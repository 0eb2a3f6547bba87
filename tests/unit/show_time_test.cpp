// The show's time that the two halves share, against a clock, keys and a music of the test's own:
// the pause after a frame, and the wait for its moment that brings the music to the pictures when
// it must.

#include "show_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/api.h"

namespace {

using platform::FrameTimeline;
using Ticks = FrameTimeline::Ticks;
using namespace std::chrono_literals;

Ticks now{};
// The music: not heard at all, or heard from `music_from` at `music_at` and on with the clock.
bool heard = false;
Ticks music_at{};
Ticks music_from{};
std::optional<Ticks> brought_to;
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
    WaitUntil(due);
    return Key::kNone;
}
FrameTimeline::Music MusicNow() {
    ++asked;
    if (!heard) return {};
    return {FrameTimeline::Music::State::kPlaying, music_from + (now - music_at)};
}
void BringMusicTo(FrameTimeline::Ticks position) {
    brought_to = position;
    music_from = position;
    music_at = now;
}
void PauseMusic() {}
void ResumeMusic() {}
void ShowPaused(bool) {}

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

}  // namespace
