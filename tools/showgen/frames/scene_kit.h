// What every scene gets to know about "now", what it draws on, and small helpers they share.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "frames/line_art.h"
#include "frames/picture.h"
#include "frames/text_layer.h"
#include "music/band_levels.h"
#include "timeline/show_clock.h"

namespace showgen {

struct Moment {
    int frame;                            // frame of the show
    double local;                         // beats since the scene's cue
    const std::vector<BandFrame>* bands;  // the music's band levels, frame by frame
    double beat() const { return static_cast<double>(frame) / kFramesPerBeat; }
    // 0 on each beat, rising to 1 just before the next.
    double beat_phase() const { return beat() - std::floor(beat()); }
};

// One frame being made: the picture, the lines drawn in stroke characters over it (figures and
// outlines), the words laid over both, and where the picture shows the surface of a body.
// Bodies are shaded in tones (". : = % @"), everything else is drawn in strokes. Scenes paint a
// body's surface 1 into `tones`, and paint lines drawn on it in the picture back to 0, so those
// stay strokes.
struct Frame {
    Picture picture;
    LineArt strokes;
    TextLayer text;
    Picture tones;
};

using Scene = void (*)(Frame&, const Moment&);

// The middle of the picture.
inline constexpr Point kCentre = {Picture::kWidth / 2.0, Picture::kHeight / 2.0};
// Pixels of one text column and one row.
inline constexpr double kColumn = show_format::kCellWidth;
inline constexpr double kRow = show_format::kCellHeight;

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

// 1 on the beat, fading over it: drives accents.
inline double Pulse(const Moment& m, double sharpness = 5.0) {
    return std::exp(-m.beat_phase() * sharpness);
}

// A move that lands on every beat: `beat` is the beat whose pose is being reached or held,
// `progress` how far from the previous pose to it. The move gathers itself (a little back)
// half a beat before, speeds up to land exactly on the beat's frame, overshoots a touch and
// settles, so the biggest change is on the beat.
struct BeatMove {
    int beat;
    double progress;
};
BeatMove MoveOnBeat(int frame);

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

// Scattered stars that twinkle; `seed` picks the sky, `horizon` is the lowest pixel row.
void DrawStars(Picture& picture, const Moment& m, int count, uint32_t seed,
               double horizon = Picture::kHeight);

// Stars rushing down past a ship that climbs, `flown` frames' worth of the flight on: far ones
// slow dots, nearer ones faster, and the nearest long streaks.
void DrawStarStream(Frame& frame, double flown, int count);

// Where a spark of a burst is `age` beats after it was thrown from `origin` along `angle`
// (radians, 0 right, y down) at `speed` pixels a beat: the air slows it, and it falls ever
// faster by `gravity` pixels a beat squared.
Point SparkAt(Point origin, double angle, double speed, double age, double gravity);

}  // namespace showgen
