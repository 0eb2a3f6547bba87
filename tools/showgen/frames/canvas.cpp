/*
 * Turns shapes into lit or dark cells, and the cells into a frame's text. Set drops cells outside
 * the canvas, so Line and Stamp may run over its edges, while the fills keep within it by their
 * loop bounds and write the grid directly. A rectangle is filled as a polygon and so follows the
 * same rule at its edges.
 */
#include "frames/canvas.h"

#include <algorithm>
#include <cmath>

namespace showgen {

bool Canvas::Get(int col, int row) const {
    if (col < 0 || col >= kWidth || row < 0 || row >= kHeight) return false;
    return cells_[row][col];
}

void Canvas::Set(int col, int row, bool lit) {
    if (col < 0 || col >= kWidth || row < 0 || row >= kHeight) return;
    cells_[row][col] = lit;
}

void Canvas::Line(Point a, Point b, int thickness, bool lit) {
    double dx = b.x - a.x, dy = b.y - a.y;
    // At least two samples per cell along the longer axis leave no gaps; the 1 added keeps the
    // divisor below from being zero when both ends are the same point.
    int steps = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)) * 2)) + 1;
    for (int i = 0; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        int col = static_cast<int>(std::floor(a.x + dx * t - (thickness - 1) / 2.0));
        int row = static_cast<int>(std::floor(a.y + dy * t));
        for (int k = 0; k < thickness; ++k) Set(col + k, row, lit);
    }
}

void Canvas::FillPolygon(const std::vector<Point>& corners, bool lit) {
    if (corners.size() < 3) return;
    for (int row = 0; row < kHeight; ++row) {
        double y = row + 0.5;
        // Columns where the polygon's edges cross this row, even-odd filled.
        std::vector<double> crossings;
        for (size_t i = 0; i < corners.size(); ++i) {
            Point p = corners[i], q = corners[(i + 1) % corners.size()];
            // An edge owns its upper end but not its lower one, so a corner exactly at y counts
            // once where the outline passes through it, and a level edge never reaches the
            // division.
            if ((p.y <= y && q.y > y) || (q.y <= y && p.y > y)) {
                crossings.push_back(p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Crossings at 2.3 and 5.7 give 2 and 6: columns 2 to 5, whose centres lie between
            // them.
            int from = static_cast<int>(std::ceil(crossings[i] - 0.5));
            int to = static_cast<int>(std::ceil(crossings[i + 1] - 0.5));
            for (int col = std::max(from, 0); col < std::min(to, kWidth); ++col) {
                cells_[row][col] = lit;
            }
        }
    }
}

void Canvas::FillRect(double x0, double y0, double x1, double y1, bool lit) {
    FillPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, lit);
}

void Canvas::FillEllipse(Point centre, double rx, double ry, bool lit) {
    if (rx <= 0 || ry <= 0) return;
    for (int row = 0; row < kHeight; ++row) {
        for (int col = 0; col < kWidth; ++col) {
            double u = (col + 0.5 - centre.x) / rx, v = (row + 0.5 - centre.y) / ry;
            if (u * u + v * v <= 1.0) cells_[row][col] = lit;
        }
    }
}

void Canvas::Ring(Point centre, double rx, double ry, double width_rows) {
    if (rx <= 0 || ry <= 0) return;
    for (int row = 0; row < kHeight; ++row) {
        for (int col = 0; col < kWidth; ++col) {
            // Distance from the outline in rows, with columns counted half.
            double u = (col + 0.5 - centre.x) / 2.0, v = row + 0.5 - centre.y;
            double scale = ry;
            // On the outline r equals ry, so the width is true in rows at the top and bottom and
            // stretches by rx / ry at the sides.
            double r = std::sqrt(u * u / (rx * rx / 4.0) + v * v / (ry * ry)) * scale;
            if (std::fabs(r - ry) <= width_rows / 2.0) cells_[row][col] = true;
        }
    }
}

void Canvas::Stamp(const Canvas& shape, int halo) {
    for (int row = 0; row < kHeight; ++row) {
        for (int col = 0; col < kWidth; ++col) {
            if (!shape.Get(col, row)) continue;
            for (int dy = -halo; dy <= halo; ++dy) {
                for (int dx = -2 * halo; dx <= 2 * halo; ++dx) Set(col + dx, row + dy, false);
            }
        }
    }
    // Lit in a second pass, since the margin of a later cell would darken neighbours already lit.
    // `shape` has to be another canvas, as the first pass would wipe it.
    for (int row = 0; row < kHeight; ++row) {
        for (int col = 0; col < kWidth; ++col) {
            if (shape.Get(col, row)) cells_[row][col] = true;
        }
    }
}

std::string Canvas::Text() const {
    std::string text;
    text.reserve(show_format::kFrameBytes);
    for (const auto& row : cells_) {
        for (bool lit : row) text += lit ? '*' : ' ';
        text += "\r\n";
    }
    return text;
}

}  // namespace showgen
