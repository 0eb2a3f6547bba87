#pragma once
// What the listener hears of the track being played, for the show's timeline. The playback
// thread tells it what the output reports; the show's thread asks it at any moment, and between
// two reports it runs on with the monotonic clock.

#include <chrono>
#include <mutex>

#include "frame_timeline.h"

namespace platform::audio {

class HeardClock {
  public:
    using Ticks = FrameTimeline::Ticks;

    // A new play of the track from its start, at `now`: its output is being opened.
    void Begin(Ticks now);
    // The output is open and the track queued: it is about to be heard.
    void Opened();
    // At `now`, the track is to go on from `position`: what was queued is dropped, and nothing
    // the output reports counts until Rejoined.
    void Seek(Ticks position, Ticks now);
    // The output is told to report from the position sought: the audio written next is there.
    void Rejoined();
    // The output has taken the track up to `end` (a position in the track).
    void Wrote(Ticks end);
    // At `at`, the listener hears the track at `position`; `playing`: it goes on from there
    // (not starting, not starved of audio).
    void Heard(Ticks position, Ticks at, bool playing);
    // Nothing more of the track will be heard: it has ended, failed or been stopped.
    void End();

    FrameTimeline::Music At(Ticks now) const;
    // Where in the track the listener is at `now`: what is heard, or where it is to be heard
    // from when nothing is yet.
    Ticks Where(Ticks now) const;

  private:
    // How far the position runs on after a report that the output has not confirmed.
    static constexpr Ticks kMaxRunOn = std::chrono::milliseconds(250);

    mutable std::mutex mutex_;
    enum class State { kNone, kOpening, kQueued, kHeard } state_ = State::kNone;
    Ticks begun_{};       // when the track's start would have been heard, played from there on
    Ticks from_{};        // where in the track the output last started
    bool stale_ = false;  // the output still reports from before a seek
    Ticks written_{};
    Ticks position_{};
    Ticks at_{};
    bool playing_ = false;
};

}  // namespace platform::audio
