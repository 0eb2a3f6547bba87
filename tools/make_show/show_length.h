// How long a show made from a video is: at most an hour, one frame for every frame period of
// its sound.
#pragma once

#include <cstdint>

#include "show_format.h"

namespace makeshow {

inline constexpr double kLongestShow = 3600.0;  // seconds

// Frames for a track of `samples` (per channel) at the show's sample rate, rounded to the
// nearest.
inline int64_t FrameCountForSamples(int64_t samples) {
    using namespace show_format;
    const int64_t per_period = kSampleRate * kPeriodSeconds;  // samples x frames per period
    return (2 * samples * kPeriodFrames + per_period) / (2 * per_period);
}

}  // namespace makeshow
