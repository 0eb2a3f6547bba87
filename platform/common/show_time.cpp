#include "show_time.h"

#include <algorithm>

#include "platform/api.h"

namespace platform {
namespace {

// How often a paused show looks at its screen again (a new window size, a return from Ctrl-Z).
constexpr FrameTimeline::Ticks kPausedLook = std::chrono::milliseconds(250);

}  // namespace

FrameTimeline::Next ShowTime::Ask(Ticks now) {
    const FrameTimeline::Next next = timeline_.Decide(now, half::MusicNow());
    if (next.bring_music_to) half::BringMusicTo(*next.bring_music_to);
    return next;
}

void ShowTime::PauseAfterFrame(Ticks pause) {
    // The first frame comes at once, or with the first sound; no pause holds it back.
    if (ended_ || moved_to_ || !timeline_.begun() || decided_) return;
    // A frame that is due, or that the music has already passed, gets no pause: a program that
    // is behind catches up at once instead of pausing over frames that are late. Nor does the
    // pause run past the frame's moment. What the timeline answers here is kept for the clear,
    // which shows the frame or leaves it out.
    const Ticks now = half::Now();
    const FrameTimeline::Next next = Ask(now);
    if (next.action != FrameTimeline::Next::Action::kWait) {
        decided_ = next.action;
        return;
    }
    Wait(std::min(now + pause, next.until));
}

bool ShowTime::WaitForNextFrame() {
    if (ended_ || moved_to_) return false;
    if (decided_) {
        const bool show = *decided_ == FrameTimeline::Next::Action::kShow;
        decided_.reset();
        return show;
    }
    for (;;) {
        const FrameTimeline::Next next = Ask(half::Now());
        if (next.action != FrameTimeline::Next::Action::kWait) {
            return next.action == FrameTimeline::Next::Action::kShow;
        }
        if (!Wait(next.until) && (ended_ || moved_to_)) return false;
    }
}

std::int64_t ShowTime::FrameAfter(std::int64_t frame) {
    if (ended_) return -1;
    if (!moved_to_) return frame + 1;
    const std::int64_t next = *moved_to_;
    moved_to_.reset();
    return next;
}

bool ShowTime::Wait(Ticks due) {
    const Key key = half::WaitForKey(due);
    return key == Key::kNone || Answer(key);
}

bool ShowTime::Answer(Key key) {
    const Ticks moment = FrameTimeline::Due(timeline_.frame());
    switch (key) {
        case Key::kSpace:
            Paused();
            return false;
        case Key::kLeft:
            MoveTo(FrameTimeline::FrameAt(std::max(moment - kSeekStep, Ticks::zero())));
            return false;
        case Key::kRight:
            MoveTo(FrameTimeline::FrameAt(moment + kSeekStep));
            return false;
        case Key::kHome:
            MoveTo(0);
            return false;
        case Key::kEscape:
        case Key::kQ:
            End();
            return false;
        case Key::kNone:
            break;
    }
    return true;
}

bool ShowTime::Paused() {
    half::PauseMusic();
    half::ShowPaused(true);
    for (;;) {
        const Key key = half::WaitForKey(half::Now() + kPausedLook);
        if (key == Key::kNone) {
            half::ShowPaused(true);
            continue;
        }
        half::ShowPaused(false);
        if (key != Key::kSpace) return Answer(key);
        // On from the frame that was next, with the music from where it stood: a pause is not
        // music that stands still, and nothing is skipped.
        half::ResumeMusic();
        decided_.reset();
        timeline_.BeginAt(timeline_.frame());
        return true;
    }
}

void ShowTime::MoveTo(std::int64_t frame) {
    decided_.reset();
    moved_to_ = frame;
    timeline_.BeginAt(frame);
    half::BringMusicTo(FrameTimeline::Due(frame));
}

void ShowTime::End() {
    ended_ = true;
    decided_.reset();
    half::PauseMusic();
}

ShowTime& TheShowTime() {
    static ShowTime show_time;
    return show_time;
}

void Sleep(DWORD milliseconds) {
    TheShowTime().PauseAfterFrame(std::chrono::milliseconds(milliseconds));
}

std::int64_t FrameAfter(std::int64_t frame) {
    return TheShowTime().FrameAfter(frame);
}

}  // namespace platform
