// What every scene gets to know about "now", and small helpers they share.
#pragma once

#include <cmath>
#include <cstdint>

#include "frames/canvas.h"
#include "timeline/show_clock.h"

namespace showgen {

struct Moment {
    int frame;     // frame of the show
    double local;  // beats since the scene's cue
    double beat() const { return static_cast<double>(frame) / kFramesPerBeat; }
    int bar() const { return frame / kFramesPerBar; }
    // 0 on each beat, rising to 1 just before the next.
    double beat_phase() const { return beat() - std::floor(beat()); }
    double seconds() const { return frame * kFrameSeconds; }
};

using Scene = void (*)(Canvas&, const Moment&);

// 1 on the beat, fading over it: drives accents.
inline double Pulse(const Moment& m, double sharpness = 5.0) {
    return std::exp(-m.beat_phase() * sharpness);
}

inline double Clamp01(double x) {
    return x < 0 ? 0 : x > 1 ? 1 : x;
}
inline double EaseOut(double x) {
    x = Clamp01(x);
    return 1 - (1 - x) * (1 - x) * (1 - x);
}
inline double EaseInOut(double x) {
    x = Clamp01(x);
    return x * x * (3 - 2 * x);
}

// A stable pseudo-random number in [0, 1) for the given keys.
inline double Hash01(uint32_t a, uint32_t b = 0) {
    uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u) * 0x85ebca77u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h / 4294967296.0;
}

// Scattered stars that twinkle a little; `seed` picks the sky.
void DrawTwinkles(Canvas& canvas, const Moment& m, int count, uint32_t seed, int max_row = 30);

// Stars streaming out of the centre; `travel` is how far the flight has gone.
void DrawWarpStars(Canvas& canvas, double travel, int count);

}  // namespace showgen
