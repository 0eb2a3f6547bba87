#pragma once
// The show's one timeline: frame k is due k frame periods after the first frame, so the pictures
// keep time with the music over the whole show however long each wait or each frame's drawing
// takes. The arithmetic is here, once; each platform half supplies its clock and its wait.

#include <chrono>
#include <cstdint>

namespace platform {

class FrameTimeline {
  public:
    // Time on the platform's monotonic clock.
    using Ticks = std::chrono::nanoseconds;

    // The picture held up longer than this, the process itself was held (stopped with Ctrl-Z,
    // and the music with it): the timeline starts again rather than rushing to catch up.
    static constexpr Ticks kMaxLag = std::chrono::seconds(2);

    // The first frame is on the screen at `now`, unless the timeline has already started.
    void Start(Ticks now);

    // When the next frame is due; each call is one frame further on. Without Start, the first
    // call starts the timeline at `now` and that frame is due at once. A late frame is due at
    // once but keeps its place: the frames after it catch up instead of every later frame
    // moving, and no frame is skipped.
    Ticks NextDue(Ticks now);

  private:
    Ticks start_{};
    std::int64_t frame_ = 0;
    bool started_ = false;
};

// The show's timeline, shared by the console commands and the pauses of a platform half.
FrameTimeline& ShowTimeline();

}  // namespace platform
