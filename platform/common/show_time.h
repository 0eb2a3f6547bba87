#pragma once
// The show's time, in one place: its timeline, and what the viewer's keys do to it. Space pauses
// and resumes, Left and Right go 5 s back and ahead, Home starts again, q and Esc end the show.
// The program's Sleep and "cls" carry out what it decides; the platform half supplies the clock,
// the wait, the keys and the music (platform_half.h).

#include <chrono>
#include <cstdint>
#include <optional>

#include "frame_timeline.h"
#include "platform_half.h"

namespace platform {

class ShowTime {
  public:
    using Ticks = FrameTimeline::Ticks;

    // How far Left and Right move the show.
    static constexpr Ticks kSeekStep = std::chrono::seconds(5);

    // The pause after a frame has been written (the program's Sleep): `pause` at most, and none
    // before the first frame, for a frame that is due, or once a key has moved the show.
    void PauseAfterFrame(Ticks pause);

    // "cls": holds the thread until the frame written since the last one is due. True: show it
    // now. False: it is not shown at all (the music is already past it, or a key has moved or
    // ended the show).
    bool WaitForNextFrame();

    // The frame the show goes on with after `frame`: the next one, unless a key has moved the
    // show; -1 once the viewer has ended it.
    std::int64_t FrameAfter(std::int64_t frame);

    // Whether the viewer has ended the show.
    bool ended() const { return ended_; }

  private:
    // One question to the timeline at `now`, with the music brought where it must go.
    FrameTimeline::Next Ask(Ticks now);
    // Waits until `due`, answering the viewer's keys; false when a key moved or ended the show.
    bool Wait(Ticks due);
    // Carries out `key`; false when it moved or ended the show.
    bool Answer(Key key);
    // Paused until the viewer goes on; false when a key moved or ended the show instead.
    bool Paused();
    void MoveTo(std::int64_t frame);
    void End();

    FrameTimeline timeline_;
    // The pending frame's fate when the pause after it has already decided it (show it, or skip
    // it): the clear carries that out rather than asking the timeline again.
    std::optional<FrameTimeline::Next::Action> decided_;
    // A key moved the show: the frame written is not shown, and this is the next one.
    std::optional<std::int64_t> moved_to_;
    bool ended_ = false;
};

// The show's one time, shared by the pause and the console commands of a platform half.
ShowTime& TheShowTime();

}  // namespace platform
