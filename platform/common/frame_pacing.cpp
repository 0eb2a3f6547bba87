// The pacing both halves share: the wait for each frame's moment, and the pause after a frame.

#include "frame_pacing.h"

#include "frame_clock.h"
#include "platform/api.h"

namespace platform {
namespace frame_clock {

bool WaitForNextFrame() {
    for (;;) {
        const FrameTimeline::Next next = ShowTimeline().Decide(Now(), MusicNow());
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
    // A frame the music has already passed will not be shown: the pictures catch up with the
    // music at once instead of pausing over frames nobody sees. Asked of a copy, so the frame
    // stays pending for the clear.
    FrameTimeline ahead = ShowTimeline();
    const FrameTimeline::Ticks now = frame_clock::Now();
    if (ahead.Decide(now, frame_clock::MusicNow()).action == FrameTimeline::Next::Action::kSkip) {
        return;
    }
    frame_clock::WaitUntil(now + std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
