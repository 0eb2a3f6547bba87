#pragma once
// Finding a steady tone in recorded audio: the recording is cut into 50 ms windows and each is
// tested with a Goertzel filter at the tone's frequency.

#include <cstdint>
#include <vector>

namespace test {

inline constexpr int kRecordingRate = 44100;
inline constexpr double kToneHz = 880.0;

struct ToneSpan {
    double seconds = 0;  // windows that hold the tone
    double first = -1;   // start of the first such window, seconds into the recording
    double last = -1;    // end of the last one
    int gaps = 0;        // windows without the tone between the first and the last
};

// Whether each 50 ms window of `samples` (one channel) is mostly the tone at `hz`.
std::vector<bool> ToneWindows(const std::vector<std::int16_t>& samples, double hz = kToneHz);

ToneSpan FindTone(const std::vector<std::int16_t>& samples, double hz = kToneHz);

}  // namespace test
