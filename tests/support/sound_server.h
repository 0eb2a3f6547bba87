#pragma once
// A private PulseAudio server for one test: a null sink named "null", reached only through its
// own socket, and a recorder of what that sink plays.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace test {

class SoundServer {
  public:
    // Starts the server; throws when it does not come up.
    SoundServer();
    // Stops the server and removes its folders.
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // For PULSE_SERVER.
    const std::string& address() const { return address_; }
    // The environment a client needs: PULSE_SERVER, and a HOME of the server's own.
    std::vector<std::string> ClientEnvironment() const;
    // HOME=, a home of the server's own: the client looks for its settings there.
    std::string HomeSetting() const { return "HOME=" + dir_ + "/home"; }
    // Ends the server at once, as a crash would.
    void Kill();
    // Stops the server (SIGSTOP), as a hung one: it answers nobody until Continue.
    void Stop();
    void Continue();

  private:
    const TempFolder folder_;
    const std::string dir_ = folder_.path();
    std::string address_;
    pid_t pid_ = -1;
};

// Records the server's null sink (s16le, 44.1 kHz, stereo) until Stop.
class SinkRecording {
  public:
    explicit SinkRecording(const SoundServer& server);
    ~SinkRecording();
    SinkRecording(const SinkRecording&) = delete;
    SinkRecording& operator=(const SinkRecording&) = delete;

    // Ends the recording; the first channel's samples.
    std::vector<std::int16_t> Stop();

  private:
    const TempFolder folder_;
    const std::string file_ = folder_.path() + "/sink.raw";
    pid_t pid_ = -1;
};

}  // namespace test
