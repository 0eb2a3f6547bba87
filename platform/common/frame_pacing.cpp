// The pacing both halves share: the wait for each frame's moment, and the pause after a frame.

#include "frame_pacing.h"

#include <algorithm>

#include "frame_clock.h"
#include "platform/api.h"

namespace platform {
namespace frame_clock {

bool WaitForNextFrame() {
    for (;;) {
        const FrameTimeline::Next next = ShowTimeline().Decide(Now(), MusicNow());
        if (next.bring_music_to) BringMusicTo(*next.bring_music_to);
        if (next.action != FrameTimeline::Next::Action::kWait) {
            return next.action == FrameTimeline::Next::Action::kShow;
        }
        WaitUntil(next.until);
    }
}

}  // namespace frame_clock

void Sleep(DWORD milliseconds) {
    // The first frame comes at once, or with the first sound; no pause holds it back.
    if (!ShowTimeline().begun()) return;
    // A frame that is due, or that the music has already passed, gets no pause: a program that
    // is behind catches up at once instead of pausing over frames that are late. Nor does the
    // pause run past the frame's moment. Asked of a copy, so the frame stays pending for the
    // clear, which shows it (and brings the music, if it must).
    FrameTimeline ahead = ShowTimeline();
    const FrameTimeline::Ticks now = frame_clock::Now();
    const FrameTimeline::Next next = ahead.Decide(now, frame_clock::MusicNow());
    if (next.action != FrameTimeline::Next::Action::kWait) return;
    frame_clock::WaitUntil(std::min(now + std::chrono::milliseconds(milliseconds), next.until));
}

}  // namespace platform
