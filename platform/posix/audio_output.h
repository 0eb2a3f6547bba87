#pragma once
// Where decoded music goes: one of the system's sound outputs, which each system's half provides
// (on Linux the PulseAudio server, or ALSA's default device when there is no server). One
// playback thread feeds an output; Interrupt may come from any thread.

#include <atomic>
#include <cstddef>
#include <memory>

#include "heard_clock.h"

namespace platform::audio {

// Interleaved signed 16-bit samples in the machine's byte order.
struct PcmFormat {
    long rate = 0;
    int channels = 0;
};

inline std::size_t FrameBytes(const PcmFormat& format) {
    return 2 * static_cast<std::size_t>(format.channels);
}

class Output {
  public:
    using Ticks = HeardClock::Ticks;

    virtual ~Output() = default;

    // Waits until the output takes more audio. The number of bytes it takes now (a whole number
    // of frames), or 0 when it has failed or is interrupted.
    virtual std::size_t AwaitRoom() = 0;
    // Queues `bytes` of audio, no more than AwaitRoom offered. False when the output failed.
    virtual bool Write(const void* data, std::size_t bytes) = 0;
    // Waits until what is queued has been played, the output fails, or it is interrupted.
    virtual void Finish() = 0;
    // Drops what is queued and not heard yet: what is written next is heard next. False when
    // the output failed (or, for a sound server, did not answer in time).
    virtual bool Restart() = 0;

    // Makes the waits above return at once, now and until Resume.
    void Interrupt() {
        interrupted_ = true;
        Wake();
    }
    void Resume() { interrupted_ = false; }

    // From here on the output tells `clock` what the listener hears, the audio written next
    // being the track at `position`. On the playback thread.
    void Follow(HeardClock* clock, Ticks position) {
        clock_ = clock;
        track_start_ = StreamWritten() - position;
    }

  protected:
    bool interrupted() const { return interrupted_; }
    // Breaks a wait in progress on the playback thread.
    virtual void Wake() {}

    // The length of audio the output has taken since it opened.
    virtual Ticks StreamWritten() const = 0;
    // For the drivers, after each write and whenever they learn what is being heard: at `at`,
    // the listener hears the output's stream at `position`; `playing`: it goes on from there.
    void ReportWritten() {
        if (clock_ != nullptr) clock_->Wrote(StreamWritten() - track_start_);
    }
    void ReportHeard(Ticks position, Ticks at, bool playing) {
        if (clock_ != nullptr) clock_->Heard(position - track_start_, at, playing);
    }

  private:
    std::atomic<bool> interrupted_{false};
    HeardClock* clock_ = nullptr;
    Ticks track_start_{};
};

// The first of the system's outputs that opens, in the order its half tries them. Null when
// none does. Prints nothing either way. Takes up to a second when a server does not answer, so
// it is called on the playback thread. Defined by the system's half.
std::unique_ptr<Output> OpenOutput(const PcmFormat& format);

}  // namespace platform::audio
