#include "frames/scene_kit.h"

#include <algorithm>

namespace showgen {

BeatMove MoveOnBeat(int frame) {
    static_assert(kFramesPerBeat == 8, "the move is timed in eighths of a beat");
    // Frames 0-3 of a beat land and settle; frames 4-7 already move towards the next beat.
    static constexpr double kLanding[4] = {1.0, 1.08, 1.03, 1.0};
    static constexpr double kApproach[4] = {-0.05, 0.03, 0.15, 0.4};
    const int beat = frame / kFramesPerBeat, step = frame % kFramesPerBeat;
    if (step < 4) return {beat, kLanding[step]};
    return {beat + 1, kApproach[step - 4]};
}

void DrawStars(Picture& picture, const Moment& m, int count, uint32_t seed, double horizon) {
    for (int i = 0; i < count; ++i) {
        Point p = {Hash01(seed, i) * Picture::kWidth, Hash01(seed + 1, i) * horizon};
        // Each star breathes on its own slow clock.
        double phase = Hash01(seed + 2, i) * 6.283 + m.frame * (0.05 + 0.1 * Hash01(seed + 3, i));
        double size = 0.6 + 1.6 * Hash01(seed + 4, i);
        double light = 0.35 + 0.3 * std::sin(phase);
        picture.Glow(p, size * 2.2, light);
    }
}

void DrawStarStream(Frame& frame, double flown, int count) {
    for (int i = 0; i < count; ++i) {
        const int layer = i % 3;
        const double speed = 5 + layer * 7;  // pixels a frame
        const double y = std::fmod(Hash01(40, i) * 560 + flown * speed, 560.0) - 40;
        const double x = Hash01(41, i) * Picture::kWidth;
        if (layer < 2) {
            frame.strokes.Mark({x, y}, layer == 0 ? '.' : '\'');
        } else {
            frame.strokes.Line({x, y - kRow}, {x, y}, ':');
        }
    }
}

Point SparkAt(Point origin, double angle, double speed, double age, double gravity) {
    constexpr double kDrag = 1.2;  // how fast the air takes a spark's speed, per beat
    const double flown = speed * (1 - std::exp(-kDrag * age)) / kDrag;
    return {origin.x + flown * std::cos(angle),
            origin.y + flown * std::sin(angle) + gravity * age * age / 2};
}

}  // namespace showgen
