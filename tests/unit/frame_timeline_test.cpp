// The show's timeline: each frame at its moment on the wall clock or in the music, late frames,
// a process that was held, music that stands still, starts late, is brought to the pictures, or
// stops.

#include "frame_timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

TEST(FrameTimeline, TheShowNeverOpensOnASkippedFrameHoweverFarTheMusicIs) {
    // The program was held up between starting the music and its first frame: the music is heard
    // already within frame 3. Frame 0 is shown all the same, the frames the music has passed after
    // it are skipped, and frame 3 keeps its moment. The same after the show begins again.
    for (const std::int64_t begin : {0, 100}) {
        SCOPED_TRACE("begun at frame " + std::to_string(begin));
        FrameTimeline timeline;
        timeline.BeginAt(begin);
        const Ticks music = Moment(begin + 3) + 5ms;
        EXPECT_EQ(timeline.Decide(1s, Heard(music)).action, Action::kShow);
        EXPECT_EQ(timeline.Decide(1s, Heard(music)).action, Action::kSkip);
        EXPECT_EQ(timeline.Decide(1s, Heard(music)).action, Action::kSkip);
        EXPECT_EQ(timeline.Decide(1s, Heard(music)).action, Action::kShow);
        EXPECT_EQ(timeline.frame(), begin + 4);
    }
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

// The track as a platform half plays it: heard from `heard_from` at its start, standing still
// from `still_from` until `still_until` (a sound server that hangs: nothing more is heard, then
// the track goes on from where it stood) and, when brought to a position, heard from there a
// moment later.
struct Player {
    Player(Ticks heard_from, Ticks still_from, Ticks still_until)
        : still_from(still_from), still_until(still_until), base_at(heard_from) {}

    static constexpr Ticks kRestart = 80ms;
    const Ticks still_from;
    const Ticks still_until;

    Ticks base_at;  // heard at `base_position` then, and on with time since
    Ticks base_position{};
    std::vector<Ticks> brought;  // where it was brought to, in turn

    FrameTimeline::Music At(Ticks now) const {
        if (now < base_at) return {State::kStarting};
        // Time stood still does not count.
        const Ticks stood =
            std::max(Ticks::zero(), std::min(now, still_until) - std::max(base_at, still_from));
        return Heard(base_position + (now - base_at) - stood);
    }
    void BringTo(Ticks now, Ticks position) {
        brought.push_back(position);
        base_at = now + kRestart;
        base_position = position;
    }
};

struct Shown {
    std::int64_t frame;
    Ticks at;
};

// Plays `frames` frames against `player` from `start`, the music brought where the timeline says.
std::vector<Shown> Play(Player& player, Ticks start, std::int64_t frames) {
    FrameTimeline timeline;
    std::vector<Shown> shown;
    Ticks now = start;
    for (std::int64_t k = 0; k < frames;) {
        const FrameTimeline::Next next = timeline.Decide(now, player.At(now));
        if (next.bring_music_to) player.BringTo(now, *next.bring_music_to);
        if (next.action == Action::kWait) {
            EXPECT_GT(next.until, now) << "a wait must end later";
            now = next.until + 300us;
            continue;
        }
        if (next.action == Action::kShow) shown.push_back({k, now});
        ++k;
    }
    return shown;
}

Ticks LongestGap(const std::vector<Shown>& shown) {
    Ticks longest{};
    for (std::size_t i = 1; i < shown.size(); ++i) {
        longest = std::max(longest, shown[i].at - shown[i - 1].at);
    }
    return longest;
}

TEST(FrameTimeline, MusicThatStandsStillHoldsThePicturesASecondAtMostAndIsBroughtToThem) {
    constexpr std::int64_t kFrames = 400;  // 24.7 s
    const Ticks period = Moment(1);
    const Ticks never = Ticks::max();
    const struct Case {
        const char* name;
        Ticks heard_from;
        Ticks still_from;
        Ticks still_until;
        Ticks longest_gap;    // between two pictures, at most (and a waits' overshoot)
        std::size_t brought;  // how many times the music was brought to the pictures
        bool with_music;      // at the end, each picture at its moment in the music
    } cases[] = {
        {"undisturbed", 0s, never, never, period, 0, true},
        // A short hold: the pictures wait for the music, as ever, and go on with it.
        {"still for 0.6 s", 0s, 5s, 5600ms, 600ms + period, 0, true},
        {"still for 5 s", 0s, 5s, 10s, 1s + period, 1, true},
        {"still for good", 0s, 5s, never, 1s + period, 0, false},
        {"first heard 2 s late", 2s, never, never, Player::kRestart + period, 1, true},
        {"never heard", never, never, never, period, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ticks start = 1s;
        Player player(c.heard_from, c.still_from, c.still_until);
        const std::vector<Shown> shown = Play(player, start, kFrames);
        ASSERT_FALSE(shown.empty());
        EXPECT_LE(LongestGap(shown), c.longest_gap + 1ms);
        EXPECT_EQ(player.brought.size(), c.brought);
        // The show ends at its length, plus at most the second the pictures waited.
        EXPECT_LE(shown.back().at - start, Moment(kFrames - 1) + 1s + period);
        if (c.with_music) {
            const FrameTimeline::Music music = player.At(shown.back().at);
            ASSERT_EQ(music.state, State::kPlaying);
            EXPECT_GE(music.position, Moment(shown.back().frame));
            EXPECT_LE(music.position, Moment(shown.back().frame) + 1ms);
        }
    }
}

TEST(FrameTimeline, MusicIsBroughtToThePicturesMomentAndFollowedOnceHeardFromThere) {
    FrameTimeline timeline;
    EXPECT_EQ(timeline.Decide(0s, Heard(0s)).action, Action::kShow);
    EXPECT_EQ(timeline.Decide(Moment(1), Heard(Moment(1))).action, Action::kShow);
    // The music stands still at frame 1's moment: frame 2 waits, a second at most, and is shown.
    const Ticks still = Moment(1);
    FrameTimeline::Next next = timeline.Decide(Moment(1) + 1ms, Heard(still));
    ASSERT_EQ(next.action, Action::kWait);
    EXPECT_EQ(next.until, Moment(1) + 1ms + Moment(2) - still);
    next = timeline.Decide(Moment(1) + 1s - 1ms, Heard(still));
    ASSERT_EQ(next.action, Action::kWait);
    EXPECT_EQ(next.until, Moment(1) + 1s);
    EXPECT_EQ(timeline.Decide(Moment(1) + 1s, Heard(still)).action, Action::kShow);
    // From there the clock: frame 3 one period later, and so on.
    next = timeline.Decide(Moment(1) + 1s + 1ms, Heard(still));
    ASSERT_EQ(next.action, Action::kWait);
    EXPECT_EQ(next.until, Moment(1) + 1s + Moment(3) - Moment(2));
    Ticks now = next.until;
    std::int64_t frame = 3;
    for (; now < Moment(1) + 6s; now += 1ms) {
        next = timeline.Decide(now, Heard(still));
        ASSERT_FALSE(next.bring_music_to);
        if (next.action == Action::kShow) ++frame;
    }
    EXPECT_EQ(frame, 2 + (5s - 1ms) / Moment(1) + 1) << "a frame every period";
    // The music moves again, from far behind: it is brought to the pictures' moment, and they go
    // on by the clock meanwhile.
    next = timeline.Decide(now, Heard(still + 50ms));
    ASSERT_TRUE(next.bring_music_to);
    const Ticks brought = *next.bring_music_to;
    EXPECT_EQ(brought, Moment(2) + (now - (Moment(1) + 1s)));
    EXPECT_FALSE(timeline.Decide(now + 1ms, {State::kStarting}).bring_music_to);
    // Heard from there, a little later than the pictures: they wait for it, and keep with it.
    EXPECT_FALSE(timeline.Decide(now + 100ms, Heard(brought)).bring_music_to);
    next = timeline.Decide(now + 101ms, Heard(brought + 1ms));
    EXPECT_FALSE(next.bring_music_to);
    ASSERT_EQ(next.action, Action::kWait);
    EXPECT_LE(next.until - (now + 101ms), 100ms + Moment(1)) << "waits for the music's moment";
    const Ticks at = next.until;
    EXPECT_EQ(timeline.Decide(at, Heard(brought + 1ms + (at - (now + 101ms)))).action,
              Action::kShow);
}

}  // namespace
