#pragma once
// One opened track: its file, decoder and output, and the thread that plays it. The thread opens
// the output itself, so that a sound server that is slow to answer, or never does, holds up
// nothing but the music.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio_output.h"
#include "heard_clock.h"
#include "mp3_decoder.h"

namespace platform::audio {

class Playback {
  public:
    // Takes over the open file `fd` that `decoder` reads.
    Playback(int fd, std::unique_ptr<Mp3Decoder> decoder);
    // Stops the thread before anything it uses goes.
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Plays the whole track from the start on a thread of its own; returns once the output has
    // opened, or failed to, or after a short wait for a slow sound server.
    void Start();
    // Returns when the track has played to its end (or the output failed).
    void Wait();
    // Ends the playing at once and waits for the thread.
    void Stop();

    // What the listener hears of the track at `now`.
    FrameTimeline::Music Heard(FrameTimeline::Ticks now) const { return heard_.At(now); }

  private:
    void Run();
    // The output, opened on first use; null when there is none or the playing is stopping.
    Output* OpenedOutput();

    int fd_;
    std::unique_ptr<Mp3Decoder> decoder_;
    std::mutex output_mutex_;  // guards the three below between the two threads
    std::unique_ptr<Output> output_;
    bool stopping_ = false;
    bool open_settled_ = false;  // the output has opened, or failed to
    std::condition_variable open_settled_changed_;
    HeardClock heard_;
    std::vector<unsigned char> buffer_;
    std::thread thread_;
};

}  // namespace platform::audio
