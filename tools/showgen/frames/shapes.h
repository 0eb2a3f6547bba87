// Shapes placed in square units with a turn, a size and a position, so one
// outline (say, the rocket) can fly, spin and shrink.
#pragma once

#include <cmath>
#include <vector>

#include "frames/canvas.h"

namespace showgen {

struct Placement2d {
    double x = 0, y = 0;  // square units from the screen centre
    double scale = 1;
    double angle = 0;  // radians; positive turns clockwise on screen

    Point operator()(double u, double v) const {
        double c = std::cos(angle), s = std::sin(angle);
        return Screen(x + scale * (u * c - v * s), y + scale * (u * s + v * c));
    }
    std::vector<Point> operator()(const std::vector<Point>& outline) const {
        std::vector<Point> out;
        for (Point p : outline) out.push_back((*this)(p.x, p.y));
        return out;
    }
};

// A side view of a rocket, nose to the right, flame of the given length.
void DrawRocket(Canvas& canvas, const Placement2d& at, double flame);

// A star with `points` tips; `inner` is the inner radius as a share of the outer.
std::vector<Point> StarOutline(int points, double radius, double inner, double turn);

}  // namespace showgen
