// The show's fixed formats: the frame grid, the frame period and the music's sample rate.
#pragma once

#include <cstdint>

namespace makeshow {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 30;
inline constexpr int kLineBytes = kColumns + 2;  // the characters, then CR LF
inline constexpr int kFrameBytes = kRows * kLineBytes;

// The show plays 3553 frames in 219 s: a frame every 61.64 ms.
inline constexpr int64_t kPeriodSeconds = 219;
inline constexpr int64_t kPeriodFrames = 3553;
inline constexpr double kFramePeriod = double(kPeriodSeconds) / double(kPeriodFrames);

inline constexpr int kSampleRate = 44100;
inline constexpr int kChannels = 2;
inline constexpr double kLongestShow = 3600.0;  // seconds

// Frames for a track of `samples` (per channel) at kSampleRate, rounded to the nearest.
inline int64_t FrameCountForSamples(int64_t samples) {
    const int64_t per_period = kSampleRate * kPeriodSeconds;  // samples x frames per period
    return (2 * samples * kPeriodFrames + per_period) / (2 * per_period);
}

}  // namespace makeshow
