// Space and sky: the opening flight, the title, the planet, the rocket, the night sea.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "frames/scenes.h"
#include "frames/show_score.h"

namespace showgen {
namespace {

constexpr double kPi = std::numbers::pi;

// A side view of a rocket, nose along `angle` (radians, 0 = right), `length` pixels long: a
// shaded body outlined in strokes.
void DrawRocket(Frame& frame, Point at, double length, double angle, double flame) {
    Picture& p = frame.picture;
    const double c = std::cos(angle), s = std::sin(angle), k = length / 18;
    auto place = [&](double u, double v) {
        return Point{at.x + k * (u * c - v * s), at.y + k * (u * s + v * c)};
    };
    auto outline = [&](std::initializer_list<Point> points) {
        std::vector<Point> out;
        for (Point q : points) out.push_back(place(q.x, q.y));
        return out;
    };
    // The flame flickers: a hot core and a soft glow behind the nozzle.
    const Point flare = place(-8.5 - flame * 0.5, 0);
    p.Glow(flare, k * (0.8 + flame * 0.25), 0.5);
    frame.tones.Disc(flare, k * (1.5 + flame * 0.5), k * (1.5 + flame * 0.5), 1.0);
    p.Polygon(outline({{-8, -1.3}, {-8 - flame, 0}, {-8, 1.3}}), 0.85);
    // Fins behind the body, in outline.
    for (double side : {-1.0, 1.0}) {
        p.Polygon(outline({{-7, 2 * side}, {-10, 5 * side}, {-3, 2 * side}}), 0.2);
        frame.strokes.Line(place(-7, 2 * side), place(-10, 5 * side));
        frame.strokes.Line(place(-10, 5 * side), place(-3, 2 * side));
    }
    // The body, lit from above: a cylinder's shading across it.
    auto across = [&](double px, double py) {
        double v = (-(px - at.x) * s + (py - at.y) * c) / k;  // -2.2 .. 2.2
        return 0.2 + 0.55 * std::cos((v + 0.9) / 2.6 * kPi / 2);
    };
    const std::vector<Point> body = outline({{-8, -2.2}, {4, -2.2}, {9, 0}, {4, 2.2}, {-8, 2.2}});
    p.Polygon(body, across);
    frame.tones.Polygon(body, 1.0);
    for (size_t i = 0; i < body.size(); ++i)
        frame.strokes.Line(body[i], body[(i + 1) % body.size()]);
    frame.strokes.Line(place(-3.5, -2.2), place(-3.5, 2.2));
    const double stroke = std::max(2.5, k * 0.3), clear = 12;
    // A porthole: a dark window in a bright rim, with a glint.
    Point window = place(1.5, 0);
    p.Disc(window, k * 1.3, k * 1.3, 0.05);
    p.Ring(window, k * 1.3, k * 1.3, stroke, 1.0);
    p.Disc({window.x - k * 0.35, window.y - k * 0.35}, k * 0.3, k * 0.3, 0.8);
    frame.tones.Disc(window, k * 1.3 + clear / 2, k * 1.3 + clear / 2, 0.0);
}

// A globe's surface shaded in tones inside a round outline of strokes.
void DrawGlobe(Frame& frame, Point c, double r, const Shader& shade) {
    frame.picture.Disc(c, r, r, shade);
    frame.tones.Disc(c, r - 3, r - 3, 1.0);
    const int sides = std::max(12, int(r / 5));
    for (int i = 0; i < sides; ++i) {
        const double a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
        frame.strokes.Line({c.x + r * std::cos(a0), c.y + r * std::sin(a0)},
                           {c.x + r * std::cos(a1), c.y + r * std::sin(a1)});
    }
}

}  // namespace

void StarfieldScene(Frame& frame, const Moment& m) {
    // More stars join as the pads swell; they flare on the beat.
    DrawWarpStars(frame.picture, m.beat() * 0.03, 24 + int(m.local * 3), 0.6 + 0.4 * Pulse(m));
}

void TitleScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    DrawWarpStars(p, m.beat() * 0.03, 70);
    // A letter lands on every beat, then a light runs along under the title.
    int shown = std::min(8, int(std::floor(m.local)) + 1);
    frame.text.PutBlock(std::string_view("STARSHOW").substr(0, size_t(shown)), 7, kTitleWidths, 2,
                        1);
    frame.text.Reserve(4, 6, 76, 23);
    if (m.local >= 8) {
        double reach = 290 * EaseOut((m.local - 8) / 8);
        p.Line({kCentre.x - reach, 388}, {kCentre.x + reach, 388}, 6, 0.9);
        p.Glow({kCentre.x - reach, 388}, 14, 0.6 * Pulse(m, 3));
        p.Glow({kCentre.x + reach, 388}, 14, 0.6 * Pulse(m, 3));
    }
}

void PlanetScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    DrawStars(p, m, 60, 300);
    const Point c = {kCentre.x, kCentre.y + 10};
    const double r = 125 * (1 + 0.03 * Pulse(m));
    // The globe turns about a quarter of the way round every bar.
    const double spin = m.frame * 2 * kPi / 120;
    // The rings' inner and outer edges in strokes: the near half in front of the globe, the
    // far half hidden where the globe stands.
    auto ring = [&](bool front) {
        for (int i = 0; i < 2; ++i) {
            double rx = 250 + i * 44, ry = 62 + i * 11;
            for (int k = 0; k < 36; ++k) {
                double a0 = kPi * k / 36 + (front ? 0 : kPi), a1 = a0 + kPi / 36;
                Point q0 = {c.x + rx * std::cos(a0), c.y + ry * std::sin(a0)};
                Point q1 = {c.x + rx * std::cos(a1), c.y + ry * std::sin(a1)};
                if (!front && std::hypot((q0.x + q1.x) / 2 - c.x, (q0.y + q1.y) / 2 - c.y) < r)
                    continue;
                frame.strokes.Line(q0, q1);
            }
        }
    };
    ring(false);
    p.Glow(c, r * 0.9, 0.18);
    DrawGlobe(frame, c, r, [&](double px, double py) {
        double x = (px - c.x) / r, y = (py - c.y) / r;
        double z = std::sqrt(std::max(0.0, 1 - x * x - y * y));
        double longitude = std::atan2(x, z) + spin, latitude = std::asin(std::clamp(y, -1.0, 1.0));
        // Bands of cloud and a few storms, carried round by the spin.
        double bands = 0.5 + 0.5 * std::sin(latitude * 9 + std::sin(longitude * 2) * 0.8);
        double storm = std::exp(-std::pow((std::fmod(longitude + 20 * kPi, 2 * kPi) - kPi) * 3, 2) -
                                std::pow((latitude - 0.35) * 8, 2));
        double light = std::max(0.0, -0.55 * x - 0.45 * y + 0.7 * z);
        // A flush of light on every beat.
        return (0.25 + 0.55 * bands + 0.5 * storm) * (0.1 + 0.9 * light) *
               (0.85 + 0.15 * Pulse(m, 4));
    });
    ring(true);
    // Two moons: the small one every two bars, the large one every four.
    for (int k = 0; k < 2; ++k) {
        double a = m.local * kPi / (k == 0 ? 4 : 8) + k * 2.0;
        double depth = std::sin(a);
        Point at = {c.x + (k == 0 ? 290 : 300) * std::cos(a),
                    c.y + (k == 0 ? 90 : -110) * depth * 0.8 - 30 * std::cos(a)};
        bool hidden = depth < 0 && std::hypot(at.x - c.x, at.y - c.y) < r + 10;
        if (hidden) continue;
        double size = (k == 0 ? 16 : 24) * (1 + 0.3 * depth);
        DrawGlobe(frame, at, size, [&](double px, double py) {
            double dx = (px - at.x) / size + 0.4, dy = (py - at.y) / size + 0.3;
            return 0.95 - 0.6 * std::min(1.0, std::sqrt(dx * dx + dy * dy));
        });
    }
}

void RocketScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    // Three layers of stars rush past; nearer ones are faster and longer.
    for (int i = 0; i < 45; ++i) {
        int layer = i % 3;
        double speed = 7 + layer * 9;
        double x = std::fmod(Hash01(40, i) * 760 - m.frame * speed, 760.0);
        if (x < 0) x += 760;
        x -= 60;
        double y = Hash01(41, i) * Picture::kHeight;
        p.Line({x, y}, {x + speed * 2.5, y}, 1.5 + layer, 0.35 + 0.25 * layer);
    }
    // The rocket weaves a step on every beat, landing on it, and its engine kicks.
    const BeatMove move = MoveOnBeat(m.frame);
    const double weave = move.beat - 1 + move.progress - (m.beat() - m.local);
    double x = kCentre.x - 20 + 60 * std::sin(weave * kPi / 16);
    double y = kCentre.y + 45 * std::sin(weave * kPi / 8);
    double angle = 0.12 * std::cos(weave * kPi / 8);
    double flicker = Hash01(42, uint32_t(m.frame));
    DrawRocket(frame, {x, y}, 340, angle, 3 + 4 * Pulse(m, 3) + flicker);
}

void NightScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    constexpr double kHorizon = 330;
    DrawStars(p, m, 45, 500, kHorizon);
    // A star lights up wherever a bell note sounds.
    for (const Note& note : ShowScore().notes) {
        if (note.voice != Voice::kBell || note.beat > m.beat() || note.beat + 4 < m.beat())
            continue;
        Point at = {40 + (note.midi * 37) % 70 * 8.0, 20 + (note.midi * 11) % 12 * 18.0};
        // Each star fades in over a few frames as its note sounds, then dims slowly.
        double age = m.beat() - note.beat;
        p.Glow(at, 4 + 6 * std::exp(-age), 0.8 * std::exp(-age * 0.6) * Clamp01(age * 2.5 + 0.1));
    }
    // The moon rises out of the sea over the eight bars.
    double rise = EaseInOut(m.local / 30);
    Point moon = {420, 380 - 290 * rise};
    p.Glow(moon, 80, 0.25 * rise);
    DrawGlobe(frame, moon, 60, [&](double px, double py) {
        double dx = (px - moon.x) / 60, dy = (py - moon.y) / 60;
        // Craters: darker patches that keep their place on the face.
        double craters = 0.15 * (std::exp(-(std::pow(dx + 0.3, 2) + std::pow(dy + 0.2, 2)) * 12) +
                                 std::exp(-(std::pow(dx - 0.35, 2) + std::pow(dy - 0.3, 2)) * 18));
        return (0.95 - 0.25 * (dx * dx + dy * dy) - craters) * (0.85 + 0.15 * Pulse(m, 4));
    });
    // The sea hides the moon's lower part, and carries its light in swaying dashes.
    p.Polygon({{0, kHorizon}, {640, kHorizon}, {640, 480}, {0, 480}},
              [&](double, double py) { return 0.04 + 0.06 * (py - kHorizon) / 150; });
    frame.tones.Polygon({{0, kHorizon}, {640, kHorizon}, {640, 480}, {0, 480}}, 0.0);
    for (int row = 0; row < 9; ++row) {
        double y = kHorizon + 8 + row * 16;
        double half = (18 + row * 9) * rise;
        double sway = 14 * std::sin(m.local * 0.9 + row * 0.7);
        p.Line({moon.x - half + sway, y}, {moon.x + half + sway, y}, 4,
               (0.35 + 0.3 * rise) * (0.4 + 0.6 * Pulse(m, 4)));
    }
    // A ripple rings out from the shore on every bar.
    double since_bar = std::fmod(m.local, 4.0);
    double r = 20 + since_bar * 40;
    p.Ring({130, 420}, r * 2, r * 0.3, 3, 0.6 * (1 - since_bar / 4));
}

void RocketAwayScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    DrawStars(p, m, 50, 700);
    // The planet, far off now, turns in the lower right.
    Point planet = {520, 390};
    DrawGlobe(frame, planet, 70, [&](double px, double py) {
        double x = (px - planet.x) / 70, y = (py - planet.y) / 70;
        double bands = 0.5 + 0.5 * std::sin(y * 8 + std::sin(x * 3 + m.frame * 0.05));
        return (0.2 + 0.4 * bands) * std::max(0.1, 0.6 - 0.5 * x - 0.4 * y);
    });
    auto place = [&](double beats) {
        double t = EaseInOut(beats / 32);
        return Point{80 + 420 * t, 380 - 300 * t * (2 - t)};
    };
    // Puffs of smoke left behind, growing and fading as they drift.
    for (int k = 1; k <= 12; ++k) {
        double when = m.local - k * 0.5;
        if (when < 0) break;
        Point at = place(when);
        p.Glow(at, 6 + k * 2.5, 0.5 * (1 - k / 13.0));
    }
    // The rocket leaps a step along its way on every beat, landing on the beat.
    const BeatMove move = MoveOnBeat(m.frame);
    const double flown = move.beat - 1 + move.progress - (m.beat() - m.local);
    Point at = place(flown), ahead = place(flown + 0.5);
    double angle = std::atan2(ahead.y - at.y, ahead.x - at.x);
    double length = 220 * (1 - 0.8 * EaseInOut(flown / 32));
    DrawRocket(frame, at, length, angle, 3 + 4 * Pulse(m, 3));
}

}  // namespace showgen
