#pragma once
// One opened track: its file, decoder and output, and the thread that plays it. The thread opens
// the output itself, so that a sound server that is slow to answer, or never does, holds up
// nothing but the music; and nothing here waits long for that thread: one stuck in a sound
// server that does not answer is left to itself, with everything it uses, until the process ends.

#include <memory>
#include <thread>

#include "frame_timeline.h"
#include "mp3_decoder.h"

namespace platform::audio {

class Playback {
  public:
    // Takes over the open file `fd` that `decoder` reads.
    Playback(int fd, std::unique_ptr<Mp3Decoder> decoder);
    // Stops the playing and closes the output.
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Plays the track from `from` (the start, unless told) to its end on a thread of its own;
    // returns once the output has opened, or failed to, or after a short wait for a slow sound
    // server.
    void Start(FrameTimeline::Ticks from = {});
    // Returns when the track has played to its end (or the output failed).
    void Wait();
    // Ends the playing at once.
    void Stop();
    // Makes the track being played go on from `position`, as soon as the output takes it; a track
    // that has played to its end plays again from there.
    void BringTo(FrameTimeline::Ticks position);
    // Stops the sound where the listener is, what is queued dropped; Resume goes on from there,
    // and so does BringTo from where it is told.
    void Pause();
    void Resume();

    // What the listener hears of the track at `now`.
    FrameTimeline::Music Heard(FrameTimeline::Ticks now) const;

  private:
    struct Player;

    // Asks the player's thread to go on from `position`; with the mutex held.
    void Bring(FrameTimeline::Ticks position);
    // Runs `body` on the player's thread.
    void Launch(void (*body)(Player&));

    std::shared_ptr<Player> player_;  // shared with its thread
    std::thread thread_;
    bool abandoned_ = false;  // its thread did not end when told: the player is its own now
};

}  // namespace platform::audio
