// One 80x30 frame of the show and the drawing tools the scenes use. Terminal
// cells are about twice as tall as wide, so scenes that want round shapes work
// in "square units": one unit is one row high and two columns wide.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "show_format.h"

namespace showgen {

struct Point {
    double x, y;
};

class Canvas {
  public:
    static constexpr int kWidth = show_format::kColumns;
    static constexpr int kHeight = show_format::kRows;

    bool Get(int col, int row) const;
    void Set(int col, int row, bool lit = true);
    void Clear() { cells_ = {}; }
    bool operator==(const Canvas&) const = default;

    // Shapes in cell coordinates (x = column, y = row; a cell is lit when its
    // centre falls inside). Lines are drawn `thickness` columns wide.
    void Line(Point a, Point b, int thickness = 1, bool lit = true);
    void FillPolygon(const std::vector<Point>& corners, bool lit = true);
    void FillRect(double x0, double y0, double x1, double y1, bool lit = true);
    // Ellipses take their radii in columns and rows.
    void FillEllipse(Point centre, double rx, double ry, bool lit = true);
    void Ring(Point centre, double rx, double ry, double width_rows = 1.0);

    // Copies the lit cells of `shape` on top, first darkening a margin of
    // `halo` rows (twice as many columns) around them so the shape stands out.
    void Stamp(const Canvas& shape, int halo);

    // Lines of 80 characters, each ended by CR LF: "*" lit, blank dark.
    std::string Text() const;

  private:
    std::array<std::array<bool, kWidth>, kHeight> cells_{};
};

// Square units (origin at the screen centre, y down) to cell coordinates.
inline Point Screen(double x, double y) {
    return {Canvas::kWidth / 2.0 + 2.0 * x, Canvas::kHeight / 2.0 + y};
}

}  // namespace showgen
