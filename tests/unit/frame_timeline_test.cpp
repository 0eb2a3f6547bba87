// The show's timeline: when each frame is due, late frames, and a process that was held.

#include "frame_timeline.h"

#include <gtest/gtest.h>

#include "show_format.h"

namespace {

using platform::FrameTimeline;
using Ticks = FrameTimeline::Ticks;
using namespace std::chrono_literals;

// Frame k of the show is due k * 219 s / 3553 after the first, to the nanosecond.
Ticks Due(Ticks start, std::int64_t k) {
    return start + Ticks(k * 219'000'000'000LL / 3553);
}

TEST(FrameTimeline, FramesAreDueOnePeriodApartAndTheWholeShowTakesItsLength) {
    const Ticks start = 5s;
    FrameTimeline timeline;
    timeline.Start(start);
    timeline.Start(start + 1s);  // started already: changes nothing
    Ticks due{};
    for (std::int64_t k = 1; k <= show_format::kPeriodFrames; ++k) {
        // Each wait overshoots a little; nothing of it adds up.
        due = timeline.NextDue(due + 300us);
        ASSERT_EQ(due, Due(start, k)) << "frame " << k;
    }
    EXPECT_EQ(due, start + 219s);
}

TEST(FrameTimeline, WithoutStartTheFirstFrameIsDueAtOnce) {
    FrameTimeline timeline;
    EXPECT_EQ(timeline.NextDue(7s), 7s);
    EXPECT_EQ(timeline.NextDue(7s + 1ms), Due(7s, 1));
}

TEST(FrameTimeline, ALateFrameIsDueAtOnceAndTheNextOnesCatchUp) {
    FrameTimeline timeline;
    timeline.Start(0s);
    EXPECT_EQ(timeline.NextDue(10ms), Due(0s, 1));
    // Held up for half a second: frame 2 is long overdue, and so are the next few; no frame is
    // skipped and none moves: frame 11 is due where it always was.
    const Ticks late = 600ms;
    for (std::int64_t k = 2; k <= 9; ++k) {
        const Ticks due = timeline.NextDue(late + (k - 2) * 1ms);
        EXPECT_EQ(due, Due(0s, k));
        EXPECT_LT(due, late + (k - 2) * 1ms) << "frame " << k << " should be due at once";
    }
    EXPECT_EQ(timeline.NextDue(late + 8ms), Due(0s, 10));
    EXPECT_EQ(timeline.NextDue(Due(0s, 10)), Due(0s, 11));
}

TEST(FrameTimeline, AfterAProcessWasHeldTheTimelineStartsAgain) {
    FrameTimeline timeline;
    timeline.Start(0s);
    timeline.NextDue(1ms);
    // Stopped for a minute (Ctrl-Z): the frames go on from now, without a rush.
    const Ticks back = 60s;
    EXPECT_EQ(timeline.NextDue(back), back);
    EXPECT_EQ(timeline.NextDue(back + 1ms), Due(back, 1));
    // Within the lag that is caught up, the timeline holds.
    const Ticks behind = Due(back, 2) + FrameTimeline::kMaxLag - 1ms;
    EXPECT_EQ(timeline.NextDue(behind), Due(back, 2));
}

}  // namespace
