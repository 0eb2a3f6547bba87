#pragma once
// A private PulseAudio server with one null sink, and a recording of what reaches that sink.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace windows {

class SoundServer {
  public:
    SoundServer();  // throws when the server does not come up
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // For clients: "PULSE_SERVER=unix:..."
    std::string ClientVariable() const { return "PULSE_SERVER=unix:" + socket_; }

  private:
    std::string dir_;
    std::string socket_;
    pid_t pid_ = -1;
};

// Records the null sink's monitor (16-bit little-endian, 44.1 kHz, 2 channels) until Stop.
class SinkRecording {
  public:
    explicit SinkRecording(const SoundServer& server);
    ~SinkRecording();
    SinkRecording(const SinkRecording&) = delete;
    SinkRecording& operator=(const SinkRecording&) = delete;

    // Ends the recording; the first channel's samples.
    std::vector<std::int16_t> Stop();

  private:
    std::string file_;
    pid_t pid_ = -1;
};

// The frequency of a steady tone in the loud part of a recording (zero crossings per second),
// and how long that part lasts; 0 and 0 when nothing is loud.
struct Tone {
    double hertz = 0;
    double seconds = 0;
};
Tone FindTone(const std::vector<std::int16_t>& samples, int sample_rate);

}  // namespace windows
