// Space and sky: the opening flight, the title, the planet, the rocket, the moon.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "frames/block_font.h"
#include "frames/scenes.h"
#include "frames/shapes.h"
#include "frames/show_score.h"

namespace showgen {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr char kTitle[] = "STARSHOW";

}  // namespace

void StarfieldScene(Canvas& canvas, const Moment& m) {
    // More stars join as the pads swell.
    DrawWarpStars(canvas, m.beat() * 0.03, 20 + static_cast<int>(m.local * 3));
}

void TitleZoomScene(Canvas& canvas, const Moment& m) {
    DrawWarpStars(canvas, m.beat() * 0.03, 68);
    double size = 0.08 + 0.92 * EaseOut(m.local / 8);
    double width = TitleWidth(kTitle) * size, height = kGlyphHeight * 2.0 * size;
    canvas.FillRect(40 - width / 2 - 1, 13 - height / 2 - 1, 40 + width / 2 + 1,
                    13 + height / 2 + 1, false);
    DrawTitleZoomed(canvas, kTitle, 40, 13, 2.0, size);
    if (m.local >= 8) {
        // An underline grows out from the centre, a step on every beat.
        double reach = std::min(1.0, (std::floor(m.local) - 7) / 8) * 37;
        canvas.FillRect(40 - reach, 23, 40 + reach, 24, true);
        canvas.FillRect(40 - reach - 4, 23, 40 - reach - 1, 24, Pulse(m) > 0.5);
        canvas.FillRect(40 + reach + 1, 23, 40 + reach + 4, 24, Pulse(m) > 0.5);
    }
}

void OrbitScene(Canvas& canvas, const Moment& m) {
    DrawTwinkles(canvas, m, 45, 300);
    const double radius = 6.5 * (1 + 0.05 * Pulse(m));
    const double turn = m.local * kPi / 16;
    const Point centre = Screen(0, 0);
    Canvas planet;
    planet.FillEllipse(centre, radius * 2, radius);
    // Meridians turning across the globe show it spinning.
    for (int k = 0; k < 6; ++k) {
        double longitude = k * kPi / 3 + turn;
        if (std::cos(longitude) <= 0) continue;
        for (int row = 0; row < Canvas::kHeight; ++row) {
            double v = (row + 0.5 - centre.y) / radius;
            if (std::fabs(v) >= 1) continue;
            double x = centre.x + 2 * radius * std::sin(longitude) * std::sqrt(1 - v * v);
            planet.Set(static_cast<int>(std::floor(x)), row, false);
        }
    }
    // The ring: its far half passes behind the planet, its near half in front.
    Canvas ring_back, ring_front;
    for (int i = 0; i < 720; ++i) {
        double a = i * kPi / 360;
        Point p = Screen(15 * std::cos(a), 4.5 * std::sin(a));
        (std::sin(a) < 0 ? ring_back : ring_front)
            .Set(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    }
    canvas.Stamp(ring_back, 0);
    canvas.FillEllipse(centre, radius * 2 + 1, radius + 0.5, false);
    canvas.Stamp(planet, 0);
    // A dark gap just above the near half lets it read against the globe.
    for (int row = 1; row < Canvas::kHeight; ++row) {
        for (int col = 0; col < Canvas::kWidth; ++col) {
            if (ring_front.Get(col, row)) canvas.Set(col, row - 1, false);
        }
    }
    canvas.Stamp(ring_front, 0);
    // Two moons; one goes round every two bars, the other every four.
    for (int k = 0; k < 2; ++k) {
        double a = turn * (k == 0 ? 2 : 1) + k * 2.0;
        double x = (k == 0 ? 17 : 19) * std::cos(a), depth = std::sin(a);
        double y = (k == 0 ? 6.0 : -7.0) * depth - 2 * std::cos(a);
        bool hidden = depth < 0 && std::fabs(x) < radius + 1 && std::fabs(y) < radius;
        double size = (k == 0 ? 1.4 : 1.0) * (1 + 0.3 * depth);
        Canvas moon;
        moon.FillEllipse(Screen(x, y), size * 2, size);
        if (!hidden) canvas.Stamp(moon, 1);
    }
}

void RocketScene(Canvas& canvas, const Moment& m) {
    // Three layers of stars rush past; nearer ones are faster and longer.
    for (int i = 0; i < 36; ++i) {
        int layer = i % 3;
        double speed = 0.8 + layer * 1.1;
        double x = std::fmod(Hash01(40, i) * 96 - m.frame * speed, 96.0);
        if (x < 0) x += 96;
        double y = std::floor(Hash01(41, i) * 30) + 0.5;
        canvas.Line({x - 8, y}, {x - 8 + speed * 1.5, y});
    }
    Placement2d at;
    at.scale = 1.35;
    at.x = -1 + 4 * std::sin(m.local * kPi / 16);
    at.y = 3 * std::sin(m.local * kPi / 8);
    at.angle = 0.12 * std::cos(m.local * kPi / 8);
    double flicker = Hash01(42, static_cast<uint32_t>(m.frame));
    Canvas rocket;
    DrawRocket(rocket, at, 3 + 5 * Pulse(m, 3) + flicker);
    canvas.Stamp(rocket, 1);
}

void MoonScene(Canvas& canvas, const Moment& m) {
    constexpr int kWater = 21;
    DrawTwinkles(canvas, m, 30, 500, kWater);
    // A star lights up wherever a bell note sounds.
    for (const Note& note : ShowScore().notes) {
        if (note.voice != Voice::kBell || note.beat > m.beat() || note.beat + 3 < m.beat())
            continue;
        int col = 4 + (note.midi * 37) % 72, row = 2 + (note.midi * 11) % 12;
        double age = m.beat() - note.beat;
        canvas.Set(col, row);
        if (age < 1.5) {
            canvas.Set(col - 1, row);
            canvas.Set(col + 1, row);
            canvas.Set(col, row - 1);
            canvas.Set(col, row + 1);
        }
    }
    // The crescent rises out of the sea over the eight bars.
    double rise = EaseInOut(m.local / 30);
    Point moon = {52, 27 - 19 * rise};
    Canvas sky;
    sky.FillEllipse(moon, 14, 7);
    sky.FillEllipse({moon.x + 6, moon.y - 1.5}, 13, 6.5, false);
    for (int row = 0; row < kWater; ++row) {
        for (int col = 0; col < Canvas::kWidth; ++col) {
            if (sky.Get(col, row)) canvas.Set(col, row);
        }
    }
    canvas.FillRect(0, kWater, 80, kWater + 1, true);
    // Its light lies on the water in dashes that sway.
    for (int row = kWater + 2; row < Canvas::kHeight; row += 2) {
        double half = (3 + (row - kWater) * 0.5) * rise;
        double sway = 2.5 * std::sin(m.local * 0.9 + row * 0.7);
        double centre = moon.x - 2 + sway;
        canvas.FillRect(centre - half, row, centre + half, row + 1, true);
    }
    // A ripple rings out from the shore on every bar.
    double since_bar = std::fmod(m.local, 4.0);
    double r = 2 + since_bar * 3.5;
    Canvas ripple;
    ripple.Ring({16, 26}, r * 2, r * 0.3, 0.6);
    for (int row = kWater + 1; row < Canvas::kHeight; ++row) {
        for (int col = 0; col < Canvas::kWidth; ++col) {
            if (ripple.Get(col, row)) canvas.Set(col, row);
        }
    }
}

void RocketAwayScene(Canvas& canvas, const Moment& m) {
    DrawTwinkles(canvas, m, 40, 700);
    auto place = [&](double beats) {
        double t = EaseInOut(beats / 16);
        Placement2d at;
        at.x = -14 + 34 * t;
        at.y = 9 - 26 * t * t;
        at.scale = 1.0 - 0.85 * t;
        at.angle = -0.45 - 0.4 * t;
        return at;
    };
    // Puffs of smoke left behind, shrinking as they drift.
    for (int k = 1; k <= 10; ++k) {
        double when = m.local - k * 0.5;
        if (when < 0) break;
        Placement2d puff = place(when);
        Point p = puff(-9, 0);
        double size = puff.scale * (1.4 - k * 0.12);
        if (size > 0.2) canvas.FillEllipse(p, size * 2, size);
    }
    Placement2d at = place(m.local);
    DrawRocket(canvas, at, 3 + 4 * Pulse(m, 3));
}

}  // namespace showgen
