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

void DrawWarpStars(Picture& picture, double travel, int count, double light) {
    for (int i = 0; i < count; ++i) {
        double x = Hash01(11, i) * 2 - 1, y = Hash01(12, i) * 2 - 1;
        double z = Hash01(13, i) - travel;
        z -= std::floor(z);
        z = 0.04 + z * 0.96;
        double z_behind = std::min(1.0, z * 1.25);
        Point head = {kCentre.x + x * 110 / z, kCentre.y + y * 70 / z};
        Point tail = {kCentre.x + x * 110 / z_behind, kCentre.y + y * 70 / z_behind};
        double near = 1 - z;
        picture.Line(tail, head, 1.5 + 4 * near * near, std::min(1.0, 0.3 + near) * light);
    }
}

}  // namespace showgen
