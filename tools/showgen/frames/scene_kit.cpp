#include "frames/scene_kit.h"

#include <algorithm>

namespace showgen {

void DrawTwinkles(Canvas& canvas, const Moment& m, int count, uint32_t seed, int max_row) {
    for (int i = 0; i < count; ++i) {
        int col = static_cast<int>(Hash01(seed, i) * Canvas::kWidth);
        int row = static_cast<int>(Hash01(seed + 1, i) * max_row);
        // Each star blinks off now and then, on its own slow clock.
        uint32_t tick = static_cast<uint32_t>((m.frame + i * 7) / 6);
        if (Hash01(seed + 2 + i, tick) > 0.18) canvas.Set(col, row);
    }
}

void DrawWarpStars(Canvas& canvas, double travel, int count) {
    for (int i = 0; i < count; ++i) {
        double x = Hash01(11, i) * 2 - 1, y = Hash01(12, i) * 2 - 1;
        double z = Hash01(13, i) - travel;
        z -= std::floor(z);
        z = 0.04 + z * 0.96;
        double z_behind = std::min(1.0, z * 1.3);
        Point head = Screen(x * 6 / z, y * 4 / z);
        Point tail = Screen(x * 6 / z_behind, y * 4 / z_behind);
        if (z < 0.35) {
            canvas.Line(tail, head);
        } else {
            canvas.Set(static_cast<int>(std::floor(head.x)), static_cast<int>(std::floor(head.y)));
        }
    }
}

}  // namespace showgen
