// The grey picture a frame is drawn on: 640x480 pixels, 0 black .. 1 white, turned into text
// by the text renderer. Shapes are anti-aliased; fills take a shader so they can be shaded and
// textured; glows add light softly. Coordinates are pixels, x right and y down; a pixel's centre
// is at (x + 0.5, y + 0.5).
#pragma once

#include <functional>
#include <vector>

#include "show_format.h"
#include "text_render.h"

namespace showgen {

struct Point {
    double x, y;
};

// The brightness of a fill at a point, 0 .. 1.
using Shader = std::function<double(double x, double y)>;

class Picture {
  public:
    static constexpr int kWidth = show_format::kCanvasWidth;
    static constexpr int kHeight = show_format::kCanvasHeight;

    Picture() : pixels_(size_t(kWidth) * kHeight, 0.0f) {}

    float Get(int x, int y) const;
    void Fill(double level);

    // Paints `level` over what is there, by the share `cover` (0 .. 1) of the pixel covered.
    void Paint(int x, int y, double level, double cover);

    // A stroke `width` pixels wide with round ends.
    void Line(Point a, Point b, double width, double level);
    void Disc(Point centre, double rx, double ry, const Shader& shade);
    void Disc(Point centre, double rx, double ry, double level);
    // The outline of an ellipse, `width` pixels thick.
    void Ring(Point centre, double rx, double ry, double width, double level);
    void Polygon(const std::vector<Point>& corners, const Shader& shade);
    void Polygon(const std::vector<Point>& corners, double level);
    // Light added around a point, fading as a Gaussian of the given radius.
    void Glow(Point centre, double radius, double strength);

    // Mixes in `other` by the share `amount(x, y)` of each pixel.
    void Blend(const Picture& other, const std::function<double(double x, double y)>& amount);

    textrender::GreyImage Grey() const;

  private:
    std::vector<float> pixels_;
};

}  // namespace showgen
