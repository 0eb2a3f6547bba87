// The show's timeline: each frame at its moment on the wall clock or in the music, late frames,
// a process that was held, music that stalls, starts late, or stops.

#include "frame_timeline.h"

#include <gtest/gtest.h>

#include "show_format.h"

namespace {

using platform::FrameTimeline;
using Ticks = FrameTimeline::Ticks;
using Action = FrameTimeline::Next::Action;
using State = FrameTimeline::Music::State;
using namespace std::chrono_literals;

// Frame k of the show is k * 219 s / 3553 into it, to the nanosecond.
Ticks Moment(std::int64_t k) {
    return Ticks(k * 219'000'000'000LL / 3553);
}

const FrameTimeline::Music kNoMusic{};
FrameTimeline::Music Heard(Ticks position) {
    return {State::kPlaying, position};
}

// Asks until the timeline says show or skip, waiting as told; the moment it said so.
struct Answer {
    Action action;
    Ticks at;
};
template <typename MusicAt>
Answer Ask(FrameTimeline& timeline, Ticks now, MusicAt music_at) {
    for (int i = 0; i < 1000; ++i) {
        const FrameTimeline::Next next = timeline.Decide(now, music_at(now));
        if (next.action != Action::kWait) return {next.action, now};
        EXPECT_GT(next.until, now) << "a wait must end later";
        now = next.until + 300us;  // each wait overshoots a little
    }
    ADD_FAILURE() << "the timeline kept waiting";
    return {Action::kWait, now};
}

TEST(FrameTimeline, WithoutMusicFramesComeOnePeriodApartAndTheWholeShowTakesItsLength) {
    FrameTimeline timeline;
    const Ticks start = 5s;
    const auto silent = [](Ticks) { return kNoMusic; };
    Answer a = Ask(timeline, start, silent);
    ASSERT_EQ(a.action, Action::kShow);
    ASSERT_EQ(a.at, start) << "the first frame at once";
    for (std::int64_t k = 1; k <= show_format::kPeriodFrames; ++k) {
        a = Ask(timeline, a.at, silent);
        ASSERT_EQ(a.action, Action::kShow);
        // Nothing of the overshoots adds up.
        ASSERT_EQ(a.at, start + Moment(k) + 300us) << "frame " << k;
    }
}

TEST(FrameTimeline, WithoutMusicALateFrameIsShownAtOnceAndTheNextOnesCatchUp) {
    FrameTimeline timeline;
    EXPECT_EQ(timeline.Decide(0s, kNoMusic).action, Action::kShow);
    // Held up for 300 ms: frames 1 to 4 are overdue and shown at once; none is skipped, and
    // frame 5 is due where it always was.
    for (std::int64_t k = 1; k <= 4; ++k) {
        EXPECT_EQ(timeline.Decide(300ms + k * 1ms, kNoMusic).action, Action::kShow) << k;
    }
    const FrameTimeline::Next next = timeline.Decide(305ms, kNoMusic);
    EXPECT_EQ(next.action, Action::kWait);
    EXPECT_EQ(next.until, Moment(5));
}

TEST(FrameTimeline, WithoutMusicAProcessHeldLongStartsTheTimelineAgain) {
    FrameTimeline timeline;
    timeline.Decide(0s, kNoMusic);
    // Stopped for a minute (Ctrl-Z): the frames go on from now, without a rush.
    EXPECT_EQ(timeline.Decide(60s, kNoMusic).action, Action::kShow);
    const FrameTimeline::Next next = timeline.Decide(60s + 1ms, kNoMusic);
    EXPECT_EQ(next.action, Action::kWait);
    EXPECT_EQ(next.until, 60s + Moment(1));
}

TEST(FrameTimeline, WithMusicEachFrameIsShownWhenTheMusicReachesIt) {
    FrameTimeline timeline;
    // The music started 3 s ago on the clock; it is heard 40 ms later than it is played.
    const auto music = [](Ticks now) { return Heard(now - 3s - 40ms); };
    Answer a = Ask(timeline, 3s + 40ms, music);
    EXPECT_EQ(a.action, Action::kShow);
    for (std::int64_t k = 1; k < 100; ++k) {
        a = Ask(timeline, a.at, music);
        ASSERT_EQ(a.action, Action::kShow);
        ASSERT_LE(a.at - (3s + 40ms + Moment(k)), 1ms) << "frame " << k;
        ASSERT_GE(a.at, 3s + 40ms + Moment(k)) << "frame " << k << " came early";
    }
}

TEST(FrameTimeline, BehindTheMusicTheFramesItHasPassedAreSkipped) {
    FrameTimeline timeline;
    EXPECT_EQ(timeline.Decide(0s, Heard(0s)).action, Action::kShow);
    // The output was held: the music is now within frame 50. Frames 1 to 49 are skipped, 50 is
    // shown at once.
    const Ticks now = 10s;
    const Ticks music = Moment(50) + 20ms;
    for (std::int64_t k = 1; k < 50; ++k) {
        ASSERT_EQ(timeline.Decide(now, Heard(music)).action, Action::kSkip) << k;
    }
    EXPECT_EQ(timeline.Decide(now, Heard(music)).action, Action::kShow);
    const FrameTimeline::Next next = timeline.Decide(now, Heard(music));
    EXPECT_EQ(next.action, Action::kWait);
    EXPECT_EQ(next.until, now + Moment(51) - music);
}

TEST(FrameTimeline, AheadOfTheMusicTheFramesWaitForIt) {
    FrameTimeline timeline;
    EXPECT_EQ(timeline.Decide(0s, Heard(0s)).action, Action::kShow);
    // The music stalls at 30 ms for a long while: frame 1 waits however long that is.
    for (Ticks now = 10ms; now < 30s; now += 1s) {
        const FrameTimeline::Next next = timeline.Decide(now, Heard(30ms));
        ASSERT_EQ(next.action, Action::kWait);
        ASSERT_EQ(next.until, now + Moment(1) - 30ms);
    }
    EXPECT_EQ(timeline.Decide(30s, Heard(Moment(1))).action, Action::kShow);
}

TEST(FrameTimeline, TheFirstFrameWaitsForTheMusicToBeHeardButNotForLong) {
    const FrameTimeline::Music starting{State::kStarting};
    {
        FrameTimeline timeline;
        const auto music = [&](Ticks now) { return now < 1s + 120ms ? starting : Heard(0s); };
        const Answer a = Ask(timeline, 1s, music);
        EXPECT_EQ(a.action, Action::kShow);
        EXPECT_GE(a.at, 1s + 120ms);
        EXPECT_LT(a.at, 1s + 120ms + 5ms) << "the first frame came well after the music";
    }
    {
        // Music that never comes is not waited for beyond a moment.
        FrameTimeline timeline;
        const Answer a = Ask(timeline, 1s, [&](Ticks) { return starting; });
        EXPECT_EQ(a.action, Action::kShow);
        EXPECT_LE(a.at, 1s + FrameTimeline::kMaxStartWait + 1ms);
    }
}

TEST(FrameTimeline, MusicThatStopsHandsOverToTheClockFromWhereItWas) {
    FrameTimeline timeline;
    EXPECT_EQ(timeline.Decide(0s, Heard(0s)).action, Action::kShow);
    // Heard late by half a second throughout; the track ends within frame 20.
    const Ticks late = 500ms;
    for (std::int64_t k = 1; k <= 20; ++k) {
        EXPECT_EQ(timeline.Decide(late + Moment(k), Heard(Moment(k))).action, Action::kShow);
    }
    // Gone: the frames after keep the same time, on the clock.
    const FrameTimeline::Next next = timeline.Decide(late + Moment(20) + 5ms, kNoMusic);
    EXPECT_EQ(next.action, Action::kWait);
    EXPECT_EQ(next.until, late + Moment(21));
}

}  // namespace
