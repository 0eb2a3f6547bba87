#include "frame_timeline.h"

#include <algorithm>

#include "show_format.h"

namespace platform {

FrameTimeline::Ticks FrameTimeline::Due(std::int64_t frame) const {
    // Whole periods of the show are counted exactly (219 s over 3553 frames), so rounding adds
    // nothing up over the frames.
    return Ticks(frame * show_format::kPeriodSeconds * 1'000'000'000 / show_format::kPeriodFrames);
}

FrameTimeline::Next FrameTimeline::Decide(Ticks now, Music music) {
    if (!asked_) {
        asked_ = true;
        first_asked_ = now;
    }
    using State = Music::State;
    using Action = Next::Action;
    if (music.state == State::kStarting && !timed_ && now - first_asked_ < kMaxStartWait) {
        // The first frame comes with the first sound; look again in a moment.
        return {Action::kWait, std::min(now + kStartPoll, first_asked_ + kMaxStartWait)};
    }

    const Ticks due = Due(frame_);
    if (music.state == State::kPlaying) {
        timed_ = true;
        wall_moment_ = music.position;  // should the music stop, the wall clock goes on from here
        wall_at_ = now;
        if (music.position >= Due(frame_ + 1)) {
            ++frame_;
            return {Action::kSkip};
        }
        if (music.position >= due) {
            ++frame_;
            return {Action::kShow};
        }
        return {Action::kWait, now + (due - music.position)};
    }

    if (!timed_) {
        timed_ = true;
        wall_moment_ = due;
        wall_at_ = now;
    }
    const Ticks moment = WallMoment(now);
    if (moment - due > kMaxLag) {
        wall_moment_ = due;
        wall_at_ = now;
    } else if (moment < due) {
        return {Action::kWait, now + (due - moment)};
    }
    // A late frame is shown at once and keeps its place: the frames after it catch up.
    ++frame_;
    return {Action::kShow};
}

FrameTimeline& ShowTimeline() {
    static FrameTimeline timeline;
    return timeline;
}

}  // namespace platform
