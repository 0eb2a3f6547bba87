// Space and sky: the opening flight, the title, the planet, the rocket, the night sea.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "frames/scenes.h"
#include "frames/show_score.h"

namespace showgen {
namespace {

constexpr double kPi = std::numbers::pi;

// The tone ramp, darkest to brightest, for surfaces drawn cell by cell.
constexpr std::string_view kRamp = ".:-=+*#%@";

char Tone(double light) {
    return kRamp[size_t(std::clamp(light, 0.0, 0.999) * double(kRamp.size()))];
}

// An upright rocket as a child draws one, so it reads at any size: a pointed nose cone, a
// body lit from the left with a porthole, two swept fins and a nozzle, and a flame below that
// flickers and stretches by `flame` (0 .. 1). `tip` is the nose's point, `height` the pixels
// from there to the nozzle's mouth.
void DrawRocket(Frame& frame, Point tip, double height, double flame) {
    LineArt& art = frame.strokes;
    const double x = tip.x, top = tip.y, h = height;
    const double half = std::max(1.6 * kColumn, 0.12 * h);  // the body's half width
    const double shoulder = top + 0.30 * h, base = top + 0.84 * h, mouth = top + h;
    // The flame first, so the nozzle's strokes sit on it: hottest at the nozzle, flickering
    // thinner and dimmer towards its end.
    const double reach = (0.22 + 0.25 * flame) * h + kRow;
    const double flare = 0.75 * half;
    art.Fill({{x - flare, mouth}, {x + flare, mouth}, {x, mouth + reach}}, [&](int col, int row) {
        const double along = ((row + 0.5) * kRow - mouth) / reach;
        const double flicker = Hash01(uint32_t(col * 31 + row), uint32_t(flame * 7));
        return Tone(1 - along * 0.9 - 0.2 * flicker);
    });
    // The body and the nose, shaded as a cylinder lit from the upper left.
    const std::vector<Point> hull = {{x, top},
                                     {x + 0.62 * half, top + 0.13 * h},
                                     {x + half, shoulder},
                                     {x + half, base},
                                     {x - half, base},
                                     {x - half, shoulder},
                                     {x - 0.62 * half, top + 0.13 * h}};
    art.Fill(hull, [&](int col, int) {
        const double across = ((col + 0.5) * kColumn - x) / half;  // -1 .. 1
        return Tone(0.25 + 0.7 * std::max(0.0, std::cos((across + 0.35) * 1.4)));
    });
    for (size_t i = 0; i + 1 < hull.size(); ++i) art.Line(hull[i], hull[i + 1]);
    art.Line(hull.back(), hull.front());
    art.Mark(tip, '^');
    // A seam where the nose meets the body.
    art.Line({x - half, shoulder}, {x + half, shoulder});
    // Fins swept back from the body's lower part; the nozzle between them.
    const double span = std::max(1.5 * kColumn, 0.16 * h);
    for (double side : {-1.0, 1.0}) {
        const Point root = {x + side * half, top + 0.6 * h};
        const Point point = {x + side * (half + span), top + 0.95 * h};
        art.Line(root, point);
        art.Line(point, {x + side * half, base});
        art.Line({x + side * 0.4 * half, base}, {x + side * 0.6 * half, mouth});
    }
    art.Line({x - half, base}, {x + half, base});
    // The porthole, a round window high on the body.
    const double window = top + 0.44 * h;
    const int col = int(std::floor(x / kColumn)), row = int(std::floor(window / kRow));
    auto put = [&](int c, int r, char ch) {
        art.Mark({(c + 0.5) * kColumn, (r + 0.5) * kRow}, ch);
    };
    if (h >= 220) {
        put(col - 1, row - 1, '.'), put(col, row - 1, '-'), put(col + 1, row - 1, '.');
        put(col - 2, row, '('), put(col - 1, row, ' '), put(col, row, ' ');
        put(col + 1, row, ' '), put(col + 2, row, ')');
        put(col - 1, row + 1, '\''), put(col, row + 1, '-'), put(col + 1, row + 1, '\'');
    } else {
        put(col - 1, row, '('), put(col, row, ')');
    }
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
    // The show opens on its rocket climbing through the stars, its nose already in view: it
    // rises a step on every beat over the first two bars, landing on the beat, then rides on,
    // bobbing a little, stars rushing down past it; its engine kicks on the beat.
    const BeatMove move = MoveOnBeat(m.frame);
    const double stepped = move.beat - 1 + move.progress - (m.beat() - m.local);
    DrawStarStream(frame, stepped * kFramesPerBeat, 60 + int(m.local * 2));
    const double rise = 330 - 210 * EaseOut(stepped / 8) + 8 * std::cos(stepped * kPi / 2);
    DrawRocket(frame, {kCentre.x, rise}, 250, Pulse(m, 3));
}

void TitleScene(Frame& frame, const Moment& m) {
    // The flight goes on under it, surging on the beat.
    const BeatMove move = MoveOnBeat(m.frame);
    DrawStarStream(frame, (move.beat - 1 + move.progress) * kFramesPerBeat, 80);
    // A letter lands on every beat, then a light runs along under the title.
    int shown = std::min(8, int(std::floor(m.local)) + 1);
    frame.text.PutBlock(std::string_view("STARSHOW").substr(0, size_t(shown)), 9, kTitleLetters);
    frame.text.Reserve(4, 6, 76, 23);
    if (m.local >= 8) {
        // It runs out a step on every beat.
        const double reach = 290 * EaseOut((std::floor(m.local) - 7) / 8);
        frame.strokes.Line({kCentre.x - reach, 388}, {kCentre.x + reach, 388}, '=');
        const char spark = Pulse(m, 3) > 0.5 ? '*' : '+';
        frame.strokes.Mark({kCentre.x - reach, 388}, spark);
        frame.strokes.Mark({kCentre.x + reach, 388}, spark);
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
    // Two small moons out in the sky above and below the rings, well clear of them, swinging
    // to and fro a step on every beat: each a little round outline, lit on the planet's side.
    for (int k = 0; k < 2; ++k) {
        const double a = -2.2 + k * kPi + 0.4 * std::sin(std::floor(m.local) * kPi / 32);
        const Point at = {c.x + 260 * std::cos(a), c.y + 190 * std::sin(a)};
        frame.strokes.Head(at, k == 0 ? 20 : 26);
        frame.strokes.Mark({at.x + (at.x < c.x ? 8 : -8), at.y}, ':');
    }
}

void RocketScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    // The rocket climbs: stars rush down past it, the near ones faster and longer.
    DrawStarStream(frame, m.frame, 36);
    // It weaves a step on every beat, landing on it, and its engine kicks.
    const BeatMove move = MoveOnBeat(m.frame);
    const double weave = move.beat - 1 + move.progress - (m.beat() - m.local);
    const double x = kCentre.x + 110 * std::sin(weave * kPi / 8);
    const double y = 36 + 10 * std::cos(weave * kPi / 4);
    const double flame = 0.5 * Pulse(m, 3) + 0.5 * Hash01(42, uint32_t(m.frame));
    // Smoke left behind, drifting down and spreading.
    for (int k = 1; k <= 6; ++k) {
        p.Glow({x + 20 * std::sin(k * 1.7 + m.local), y + 400 + k * 18.0}, 10 + 5 * k,
               0.35 * (1 - k / 7.0));
    }
    DrawRocket(frame, {x, y}, 330, flame);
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
    // The moon rises out of the sea over the eight bars: a bright disc with dark seas on its
    // face, no outline.
    LineArt& art = frame.strokes;
    // The moon, the sea's swell and the light on it move a step on every beat.
    const double beat = std::floor(m.local);
    const double rise = EaseInOut(beat / 30);
    // Its middle on a row's middle, so that its top and bottom rows match: a row cut thin at the
    // bottom alone read as a drip. No glow round it: the glow's faint cells read as dirt.
    const Point moon = {420, (std::floor((350 - 260 * rise) / kRow) + 0.5) * kRow};
    constexpr double kMoon = 60;
    std::vector<Point> disc;
    for (int k = 0; k < 32; ++k) {
        const double a = 2 * kPi * k / 32;
        disc.push_back({moon.x + 1.2 * kMoon * std::cos(a), moon.y + kMoon * std::sin(a)});
    }
    art.Fill(disc, [&](int col, int row) {
        if ((row + 0.5) * kRow > kHorizon) return '\0';
        const double dx = ((col + 0.5) * kColumn - moon.x) / (1.2 * kMoon);
        const double dy = ((row + 0.5) * kRow - moon.y) / kMoon;
        // Its dark seas keep their place on the face.
        const bool sea =
            std::hypot(dx + 0.3, dy + 0.25) < 0.28 || std::hypot(dx - 0.3, dy - 0.3) < 0.22;
        return sea ? '%' : dx * dx + dy * dy > 0.7 ? '#' : '@';
    });
    // The sea: dark, its swell in slow waves, the moon's light on it in swaying dashes.
    art.Fill({{0, kHorizon}, {640, kHorizon}, {640, 480}, {0, 480}}, ' ');
    art.Line({0, kHorizon}, {640, kHorizon}, '_');
    for (int k = 0; k < 40; ++k) {
        const double row = 1 + Hash01(90, k) * 8;
        const double x = std::fmod(Hash01(91, k) * 640 + beat * (5 + row * 1.2), 640.0);
        art.Mark({x, kHorizon + row * kRow}, '~');
        art.Mark({x + kColumn, kHorizon + row * kRow}, '~');
    }
    for (int row = 0; row < 9; ++row) {
        const double y = kHorizon + 8 + row * 16;
        const double half = (18 + row * 9) * rise;
        const double sway = 14 * std::sin(beat * 0.9 + row * 0.7);
        if (half < kColumn) continue;
        art.Line({moon.x - half + sway, y}, {moon.x + half + sway, y},
                 int(beat) % 2 != 0 ? '=' : '-');
    }
    // A ripple rings out from the shore on every bar.
    const double since_bar = std::fmod(beat, 4.0);
    const double r = 20 + since_bar * 40;
    for (int k = 0; k < 24 && since_bar < 3; ++k) {
        const double a0 = 2 * kPi * k / 24, a1 = 2 * kPi * (k + 1) / 24;
        art.Line({130 + 2 * r * std::cos(a0), 420 + 0.3 * r * std::sin(a0)},
                 {130 + 2 * r * std::cos(a1), 420 + 0.3 * r * std::sin(a1)},
                 since_bar < 2 ? 0 : '.');
    }
}

void RocketAwayScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    DrawStars(p, m, 50, 700);
    // The planet, left behind, turns in the lower right.
    Point planet = {540, 410};
    DrawGlobe(frame, planet, 90, [&](double px, double py) {
        double x = (px - planet.x) / 90, y = (py - planet.y) / 90;
        double bands = 0.5 + 0.5 * std::sin(y * 8 + std::sin(x * 3 + m.frame * 0.05));
        return (0.2 + 0.4 * bands) * std::max(0.1, 0.6 - 0.5 * x - 0.4 * y);
    });
    // Over the eight bars the rocket climbs away up the sky, smaller and smaller.
    auto along = [&](double beats) { return EaseInOut(beats / 32); };
    auto place = [&](double beats) {
        const double t = along(beats);
        return Point{150 + 300 * t, 120 - 100 * t};
    };
    auto size = [&](double beats) { return 300 * (1 - 0.65 * along(beats)); };
    // Puffs of smoke left behind, growing and fading as they drift.
    for (int k = 2; k <= 16; ++k) {
        const double when = m.local - k * 0.25;
        if (when < 0) break;
        const Point at = place(when);
        for (int puff = 0; puff < 3; ++puff) {
            const double drift = (Hash01(44, uint32_t(k * 3 + puff)) - 0.5) * k * 6;
            frame.strokes.Mark({at.x + drift, at.y + size(when) * (1.35 + 0.05 * puff) + k * 3},
                               k < 6    ? '*'
                               : k < 11 ? ':'
                                        : '.');
        }
    }
    // It leaps a step along its way on every beat, landing on the beat.
    const BeatMove move = MoveOnBeat(m.frame);
    const double flown = move.beat - 1 + move.progress - (m.beat() - m.local);
    DrawRocket(frame, place(flown), size(flown), 0.5 * Pulse(m, 3) + 0.5 * Hash01(43, m.frame));
}

}  // namespace showgen
