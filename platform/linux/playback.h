#pragma once
// One opened track: its file, decoder and output, and the thread that plays it.

#include <memory>
#include <thread>
#include <vector>

#include "audio_output.h"
#include "mp3_decoder.h"

namespace platform::audio {

class Playback {
  public:
    // Takes over the open file `fd` that `decoder` reads.
    Playback(int fd, std::unique_ptr<Mp3Decoder> decoder, std::unique_ptr<Output> output);
    // Stops the thread before anything it uses goes.
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Plays the whole track from the start on a thread of its own and returns at once.
    void Start();
    // Returns when the track has played to its end (or the output failed).
    void Wait();
    // Ends the playing at once and waits for the thread.
    void Stop();

  private:
    void Run();

    int fd_;
    std::unique_ptr<Mp3Decoder> decoder_;
    std::unique_ptr<Output> output_;
    std::vector<unsigned char> buffer_;
    std::thread thread_;
};

}  // namespace platform::audio
