// Turns the score into the finished master: 16-bit stereo PCM at 44.1 kHz,
// normalised to the show's loudness with the peaks held under the ceiling.
#pragma once

#include <cstdint>
#include <vector>

namespace showgen {

// The shipped MP3 should measure -14 LUFS. LAME 3.100 at 192 kbit/s comes out
// about 0.26 dB quieter than its input, so the master aims that much higher.
inline constexpr double kTargetLoudness = -14.0 + 0.26;  // LUFS, of the PCM master
inline constexpr double kPeakCeilingDb = -2.0;  // leaves room for the MP3 decoder's overshoot

struct Master {
    std::vector<int16_t> samples;  // interleaved left, right
    double loudness;               // LUFS, measured on the final samples
    double peak_db;                // highest sample, dBFS
};

Master RenderMaster();

// The master's samples as little-endian bytes, as the encoder reads them.
std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples);

}  // namespace showgen
