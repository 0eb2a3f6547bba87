// The pacing both halves share: the wait for each frame's moment, and the pause after a frame.

#include "frame_pacing.h"

#include <algorithm>
#include <optional>

#include "frame_clock.h"
#include "platform/api.h"

namespace platform {
namespace frame_clock {
namespace {

// The pending frame's fate when the pause after it has already decided it (show it, or skip
// it): the clear carries that out rather than asking the timeline again.
std::optional<FrameTimeline::Next::Action> decided;

// One question to the show's timeline at `now`, with the music brought where it must go.
FrameTimeline::Next Ask(FrameTimeline::Ticks now) {
    const FrameTimeline::Next next = ShowTimeline().Decide(now, MusicNow());
    if (next.bring_music_to) BringMusicTo(*next.bring_music_to);
    return next;
}

}  // namespace

bool WaitForNextFrame() {
    if (decided) {
        const bool show = *decided == FrameTimeline::Next::Action::kShow;
        decided.reset();
        return show;
    }
    for (;;) {
        const FrameTimeline::Next next = Ask(Now());
        if (next.action != FrameTimeline::Next::Action::kWait) {
            return next.action == FrameTimeline::Next::Action::kShow;
        }
        WaitUntil(next.until);
    }
}

}  // namespace frame_clock

void Sleep(DWORD milliseconds) {
    // The first frame comes at once, or with the first sound; no pause holds it back.
    if (!ShowTimeline().begun() || frame_clock::decided) return;
    // A frame that is due, or that the music has already passed, gets no pause: a program that
    // is behind catches up at once instead of pausing over frames that are late. Nor does the
    // pause run past the frame's moment. What the timeline answers here is kept for the clear,
    // which shows the frame or leaves it out.
    const FrameTimeline::Ticks now = frame_clock::Now();
    const FrameTimeline::Next next = frame_clock::Ask(now);
    if (next.action != FrameTimeline::Next::Action::kWait) {
        frame_clock::decided = next.action;
        return;
    }
    frame_clock::WaitUntil(std::min(now + std::chrono::milliseconds(milliseconds), next.until));
}

}  // namespace platform
