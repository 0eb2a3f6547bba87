/*
 * Draws shapes by measuring, for each pixel near them, the distance from the pixel's centre to the
 * shape's edge and turning that into a share of cover, which Paint mixes into the stored
 * brightness. Later shapes therefore hide earlier ones, while Glow adds to what is there and may
 * push it past 1. Values stay unclamped floats until Grey limits and rounds them to bytes.
 */
#include "frames/picture.h"

#include <algorithm>
#include <cmath>

namespace showgen {
namespace {

struct Box {
    int x0, y0, x1, y1;  // x0 <= x < x1
};

// Clips to the picture, with one spare pixel at the far sides: x1 = 10.2 gives an exclusive end of
// 12. A shape wholly outside gives an empty range, so the callers' loops do nothing.
Box Bounds(double x0, double y0, double x1, double y1) {
    return {std::max(0, int(std::floor(x0))), std::max(0, int(std::floor(y0))),
            std::min(Picture::kWidth, int(std::ceil(x1)) + 1),
            std::min(Picture::kHeight, int(std::ceil(y1)) + 1)};
}

double Clamp01(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

double SegmentDistance(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double length2 = dx * dx + dy * dy;
    // Clamping t to the segment's ends is what makes strokes round-ended. With a == b, t is 0 and
    // the distance is to that one point, so a line of no length draws a dot.
    double t = length2 > 0 ? Clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2) : 0;
    double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Signed distance to an ellipse's outline in pixels (negative inside), close enough near it.
double EllipseDistance(Point p, Point c, double rx, double ry) {
    double u = (p.x - c.x) / rx, v = (p.y - c.y) / ry;
    double r = std::sqrt(u * u + v * v);
    // At the centre the gradient is zero and the division below would be 0 / 0.
    if (r == 0) return -std::min(rx, ry);
    double gx = u / rx, gy = v / ry;  // gradient of r, scaled
    // r is 1 on the outline, so r - 1 over the length of r's gradient approximates pixels. For a
    // circle of radius 10 and a point 12 from its centre, r is 1.2 and gx, gy have length 0.12,
    // giving 0.2 * 1.2 / 0.12 = 2.
    return (r - 1) * r / std::sqrt(gx * gx + gy * gy);
}

}  // namespace

float Picture::Get(int x, int y) const {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
    return pixels_[size_t(y) * kWidth + size_t(x)];
}

void Picture::Fill(double level) {
    std::fill(pixels_.begin(), pixels_.end(), float(level));
}

void Picture::Paint(int x, int y, double level, double cover) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight || cover <= 0) return;
    float& v = pixels_[size_t(y) * kWidth + size_t(x)];
    // Cover is capped at 1 so the result never overshoots `level`: 0.2 painted with 1 at cover 0.5
    // becomes 0.6. `level` itself is not limited.
    v = float(v + (level - v) * std::min(cover, 1.0));
}

void Picture::Line(Point a, Point b, double width, double level) {
    const double r = width / 2;
    Box box = Bounds(std::min(a.x, b.x) - r - 1, std::min(a.y, b.y) - r - 1,
                     std::max(a.x, b.x) + r + 1, std::max(a.y, b.y) + r + 1);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            double d = SegmentDistance({x + 0.5, y + 0.5}, a, b);
            // The edge fades over one pixel: with width 2, cover is 1 up to 0.5 from the axis, 0.5
            // at distance 1 and 0 from 1.5.
            Paint(x, y, level, Clamp01(r - d + 0.5));
        }
    }
}

void Picture::Disc(Point c, double rx, double ry, const Shader& shade) {
    // EllipseDistance divides by both radii, so they must be positive.
    if (rx <= 0 || ry <= 0) return;
    Box box = Bounds(c.x - rx - 1, c.y - ry - 1, c.x + rx + 1, c.y + ry + 1);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double cover = Clamp01(0.5 - EllipseDistance({px, py}, c, rx, ry));
            // The shader runs only for pixels the disc touches, and gets the pixel's centre in
            // picture coordinates.
            if (cover > 0) Paint(x, y, shade(px, py), cover);
        }
    }
}

void Picture::Disc(Point centre, double rx, double ry, double level) {
    Disc(centre, rx, ry, [level](double, double) { return level; });
}

void Picture::Ring(Point c, double rx, double ry, double width, double level) {
    if (rx <= 0 || ry <= 0) return;
    Box box = Bounds(c.x - rx - width, c.y - ry - width, c.x + rx + width, c.y + ry + width);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            double d = std::fabs(EllipseDistance({x + 0.5, y + 0.5}, c, rx, ry));
            // The band straddles the outline, half the width on each side.
            Paint(x, y, level, Clamp01(width / 2 - d + 0.5));
        }
    }
}

void Picture::Polygon(const std::vector<Point>& corners, const Shader& shade) {
    if (corners.size() < 3) return;
    double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (Point p : corners) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    Box box = Bounds(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
    const size_t n = corners.size();
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            Point p{x + 0.5, y + 0.5};
            bool inside = false;
            double nearest = 1e9;
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                Point a = corners[j], b = corners[i];
                // Even-odd crossing test. Comparing both ends with the same strict > counts a
                // corner at exactly this height consistently, and skips level edges, which would
                // divide by zero.
                if ((a.y > p.y) != (b.y > p.y) &&
                    p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) {
                    inside = !inside;
                }
                // Every edge is measured, crossed or not, because the closest one sets the
                // anti-aliasing.
                nearest = std::min(nearest, SegmentDistance(p, a, b));
            }
            // A centre 0.2 pixels inside gets cover 0.7, one 0.2 outside gets 0.3.
            double cover = Clamp01(0.5 + (inside ? nearest : -nearest));
            if (cover > 0) Paint(x, y, shade(p.x, p.y), cover);
        }
    }
}

void Picture::Polygon(const std::vector<Point>& corners, double level) {
    Polygon(corners, [level](double, double) { return level; });
}

void Picture::Glow(Point c, double radius, double strength) {
    if (radius <= 0 || strength <= 0) return;
    // At 2.5 radii the Gaussian is down to about 0.002 of its strength, so cutting it off there
    // leaves no visible edge.
    const double reach = radius * 2.5;
    Box box = Bounds(c.x - reach, c.y - reach, c.x + reach, c.y + reach);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            double dx = (x + 0.5 - c.x) / radius, dy = (y + 0.5 - c.y) / radius;
            // Written directly because light adds up where Paint would replace; Bounds has already
            // kept x and y inside the picture.
            float& v = pixels_[size_t(y) * kWidth + size_t(x)];
            v = float(v + strength * std::exp(-(dx * dx + dy * dy)));
        }
    }
}

void Picture::Blend(const Picture& other, const std::function<double(double, double)>& amount) {
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // An amount of 0 keeps this picture's pixel and 1 takes the other's, so a moving edge
            // in `amount` makes a wipe and a constant makes a dissolve.
            Paint(x, y, other.pixels_[size_t(y) * kWidth + size_t(x)],
                  Clamp01(amount(x + 0.5, y + 0.5)));
        }
    }
}

textrender::GreyImage Picture::Grey() const {
    textrender::GreyImage image;
    for (size_t i = 0; i < pixels_.size(); ++i) {
        // Clamping first keeps overlapping glows from wrapping round in the byte; 0.5 becomes
        // 127.5 and rounds to 128.
        image.pixels[i] = uint8_t(std::lround(Clamp01(pixels_[i]) * 255));
    }
    return image;
}

}  // namespace showgen
