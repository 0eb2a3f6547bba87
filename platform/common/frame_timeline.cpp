#include "frame_timeline.h"

#include <algorithm>

#include "show_format.h"

namespace platform {

FrameTimeline::Ticks FrameTimeline::Due(std::int64_t frame) {
    // Whole periods of the show are counted exactly (219 s over 3553 frames), so rounding adds
    // nothing up over the frames.
    return Ticks(frame * show_format::kPeriodSeconds * 1'000'000'000 / show_format::kPeriodFrames);
}

std::int64_t FrameTimeline::FrameAt(Ticks moment) {
    return moment.count() * show_format::kPeriodFrames /
           (show_format::kPeriodSeconds * std::int64_t{1'000'000'000});
}

void FrameTimeline::BeginAt(std::int64_t frame) {
    frame_ = std::max<std::int64_t>(frame, 0);
    asked_ = false;
    timed_ = false;
    opened_ = false;
    seen_ = false;
}

bool FrameTimeline::Moved(Ticks now, Music music) {
    if (music.state != Music::State::kPlaying) {
        seen_ = false;
        return false;
    }
    if (seen_ && music.position == seen_position_) return false;
    const bool moved = seen_;
    seen_ = true;
    seen_position_ = music.position;
    seen_at_ = now;
    return moved;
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
        return {Action::kWait, std::min(now + kStartPoll, first_asked_ + kMaxStartWait), {}};
    }
    const bool moved = Moved(now, music);
    if (!timed_) {
        timed_ = true;
        keeper_ = music.state == State::kPlaying ? Keeper::kMusic : Keeper::kClock;
        wall_moment_ = Due(frame_);
        wall_at_ = now;
    }

    switch (keeper_) {
        case Keeper::kMusic:
            if (music.state != State::kPlaying) {
                // Ended or gone: the wall clock goes on from the last moment the music told.
                keeper_ = Keeper::kClock;
                break;
            }
            if (now - seen_at_ < kMaxStall) return FollowMusic(now, music);
            // Standing still: the pictures go on from where they are.
            keeper_ = Keeper::kClock;
            wall_moment_ = Due(frame_);
            wall_at_ = now;
            break;
        case Keeper::kClock:
            if (moved) {
                // Heard again, or at last: the music joins the pictures at their moment.
                keeper_ = Keeper::kBrought;
                Next next = FollowClock(now);
                next.bring_music_to = WallMoment(now);
                return next;
            }
            break;
        case Keeper::kBrought:
            if (moved) {
                keeper_ = Keeper::kMusic;
                return FollowMusic(now, music);
            }
            break;
    }
    return FollowClock(now);
}

FrameTimeline::Next FrameTimeline::FollowMusic(Ticks now, Music music) {
    using Action = Next::Action;
    wall_moment_ = music.position;  // should the music stop, the wall clock goes on from here
    wall_at_ = now;
    const Ticks due = Due(frame_);
    // A show never opens on a skipped frame: held up before its first frame, it shows that one
    // late and catches up after it.
    if (music.position >= Due(frame_ + 1) && opened_) {
        ++frame_;
        return {Action::kSkip, {}, {}};
    }
    if (music.position >= due) {
        ++frame_;
        opened_ = true;
        return {Action::kShow, {}, {}};
    }
    // Look again when the music should have reached the frame, or when it has stood still too long.
    return {Action::kWait, std::min(now + (due - music.position), seen_at_ + kMaxStall), {}};
}

FrameTimeline::Next FrameTimeline::FollowClock(Ticks now) {
    using Action = Next::Action;
    const Ticks due = Due(frame_);
    const Ticks moment = WallMoment(now);
    if (moment - due > kMaxLag) {
        wall_moment_ = due;
        wall_at_ = now;
    } else if (moment < due) {
        return {Action::kWait, now + (due - moment), {}};
    }
    // A late frame is shown at once and keeps its place: the frames after it catch up.
    ++frame_;
    opened_ = true;
    return {Action::kShow, {}, {}};
}

}  // namespace platform
