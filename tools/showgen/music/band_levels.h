// How loud the music is in each of a few frequency bands, frame by frame of the show: the
// equaliser scene draws its bars from these, so they follow the track that really plays.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace showgen {

inline constexpr int kBandCount = 16;
inline constexpr int kBandLevelTop = 99;

// One frame's levels, 0 (silent) .. kBandLevelTop (the band's loudest), low bands first.
using BandFrame = std::array<uint8_t, kBandCount>;

// Analyses interleaved stereo samples: one BandFrame per frame of the show.
std::vector<BandFrame> MeasureBands(const std::vector<int16_t>& samples);

// As text: a comment line, then one line of kBandCount numbers per frame.
std::string BandsText(const std::vector<BandFrame>& bands);
// Reads that text back; throws std::runtime_error on anything else.
std::vector<BandFrame> ParseBands(const std::string& text);

}  // namespace showgen
