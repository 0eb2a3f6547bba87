#include "frames/line_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace showgen {
namespace {

using show_format::kCellHeight;
using show_format::kCellWidth;
using show_format::kColumns;
using show_format::kRows;

// The stroke that draws a line of the given direction, measured in cells (a cell is twice as
// high as it is wide, so a '/' is steep in pixels).
char Stroke(double across, double down) {
    double degrees = std::atan2(down, across) * 180 / std::numbers::pi;
    if (degrees < 0) degrees += 180;
    if (degrees < 22 || degrees > 158) return '-';
    if (degrees > 68 && degrees < 112) return '|';
    return degrees < 90 ? '\\' : '/';
}

}  // namespace

char LineArt::SlopeStroke(Point a, Point b) {
    return Stroke((b.x - a.x) / kCellWidth, (b.y - a.y) / kCellHeight);
}

void LineArt::Set(int col, int row, char c) {
    if (col < 0 || col >= kColumns || row < 0 || row >= kRows) return;
    chars_[size_t(row * kColumns + col)] = c;
}

void LineArt::Line(Point a, Point b, char only) {
    const double ax = a.x / kCellWidth, ay = a.y / kCellHeight;
    const double across = b.x / kCellWidth - ax, down = b.y / kCellHeight - ay;
    const char stroke = Stroke(across, down);
    // One character a row for upright and slanted strokes, one a column for level ones, so a
    // slant is a single run of '/' and never a thick double one.
    const bool by_rows = stroke != '-';
    const int steps = std::max(1, int(std::ceil(std::fabs(by_rows ? down : across))));
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double x = ax + across * t, y = ay + down * t;
        char c = only != 0 ? only : stroke;
        // A level line low in its cell sits on the cell's floor.
        if (only == 0 && c == '-' && y - std::floor(y) > 0.7) c = '_';
        Set(int(std::floor(x)), int(std::floor(y)), c);
    }
}

void LineArt::Edge(Point a, Point b) {
    const char stroke = SlopeStroke(a, b);
    // Along rows for upright and slanted strokes, along columns for level ones.
    const bool by_rows = stroke != '-';
    const double from = by_rows ? a.y / kCellHeight : a.x / kCellWidth;
    const double to = by_rows ? b.y / kCellHeight : b.x / kCellWidth;
    const double first = std::min(from, to), last = std::max(from, to);
    for (int step = int(std::floor(first)); step <= int(std::floor(last)); ++step) {
        const double at = std::clamp(step + 0.5, first, last);
        const double t = to == from ? 0 : (at - from) / (to - from);
        const Point p = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        Set(int(std::floor(p.x / kCellWidth)), int(std::floor(p.y / kCellHeight)), stroke);
    }
}

void LineArt::Head(Point centre, double r) {
    const int col = int(std::floor(centre.x / kCellWidth));
    const int row = int(std::floor(centre.y / kCellHeight));
    if (r < 10) {
        Set(col, row, 'O');
        return;
    }
    // Half the head's width in whole cells.
    const int half = std::max(1, int(r / kCellWidth));
    if (r < 18) {
        Set(col - 1, row, '(');
        Set(col, row, ' ');
        Set(col + 1, row, ')');
        return;
    }
    for (int c = col - half + 1; c < col + half; ++c) {
        const bool end = c == col - half + 1 || c == col + half - 1;
        Set(c, row - 1, end ? '.' : '-');
        Set(c, row, ' ');
        Set(c, row + 1, end ? '\'' : '-');
    }
    Set(col - half, row, '(');
    Set(col + half, row, ')');
}

void LineArt::Mark(Point at, char c) {
    Set(int(std::floor(at.x / kCellWidth)), int(std::floor(at.y / kCellHeight)), c);
}

void LineArt::Fill(const std::vector<Point>& corners,
                   const std::function<char(int col, int row)>& pick) {
    for (int row = 0; row < kRows; ++row) {
        const double y = (row + 0.5) * kCellHeight;
        for (int col = 0; col < kColumns; ++col) {
            const double x = (col + 0.5) * kCellWidth;
            // Even-odd rule: a point is inside when a ray from it crosses the outline an odd
            // number of times.
            bool inside = false;
            for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
                const Point a = corners[i], b = corners[j];
                if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) {
                    inside = !inside;
                }
            }
            if (!inside) continue;
            const char c = pick(col, row);
            if (c != 0) Set(col, row, c);
        }
    }
}

void LineArt::Fill(const std::vector<Point>& corners, char c) {
    Fill(corners, [c](int, int) { return c; });
}

void LineArt::Over(std::string& frame) const {
    for (size_t cell = 0; cell < chars_.size() && cell < frame.size(); ++cell) {
        if (chars_[cell] != 0) frame[cell] = chars_[cell];
    }
}

}  // namespace showgen
