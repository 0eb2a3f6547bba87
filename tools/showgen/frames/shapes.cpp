/*
 * Builds outlines in square units about a local origin. DrawRocket passes its outlines through the
 * placement, which scales, turns and moves them before the canvas fills them, while StarOutline
 * returns its points unplaced.
 */
#include "frames/shapes.h"

#include <numbers>

namespace showgen {

void DrawRocket(Canvas& canvas, const Placement2d& at, double flame) {
    canvas.FillPolygon(at({{-7, -1.5}, {-7 - flame, 0}, {-7, 1.5}}));
    canvas.FillPolygon(at({{-7, -2.2}, {5, -2.2}, {9, 0}, {5, 2.2}, {-7, 2.2}}));
    canvas.FillPolygon(at({{-7, -2.2}, {-10, -5}, {-4, -2.2}}));
    canvas.FillPolygon(at({{-7, 2.2}, {-10, 5}, {-4, 2.2}}));
    // A porthole and a seam, cut out of the body.
    Point window = at(2, 0);
    canvas.FillEllipse(window, 2.4 * at.scale, 1.2 * at.scale, false);
    if (at.scale > 0.5) canvas.Line(at(-3.5, -1.6), at(-3.5, 1.6), 1, false);
}

std::vector<Point> StarOutline(int points, double radius, double inner, double turn) {
    std::vector<Point> outline;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate every pi / points, starting at (0, -radius) when turn is 0:
        // five tips give steps of 36 degrees.
        double a = turn + i * std::numbers::pi / points - std::numbers::pi / 2;
        double r = i % 2 == 0 ? radius : radius * inner;
        outline.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return outline;
}

}  // namespace showgen
