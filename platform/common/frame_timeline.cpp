#include "frame_timeline.h"

#include "show_format.h"

namespace platform {

void FrameTimeline::Start(Ticks now) {
    if (started_) return;
    start_ = now;
    frame_ = 0;
    started_ = true;
}

FrameTimeline::Ticks FrameTimeline::NextDue(Ticks now) {
    if (!started_) {
        Start(now);
        return now;
    }
    ++frame_;
    // Whole periods of the show are counted exactly (219 s over 3553 frames), so rounding adds
    // nothing up over the frames.
    const Ticks due = start_ + Ticks(frame_ * show_format::kPeriodSeconds * 1'000'000'000 /
                                     show_format::kPeriodFrames);
    if (now - due > kMaxLag) {
        start_ = now;
        frame_ = 0;
        return now;
    }
    return due;
}

FrameTimeline& ShowTimeline() {
    static FrameTimeline timeline;
    return timeline;
}

}  // namespace platform
