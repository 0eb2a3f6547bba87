// Geometry: the spinning cube, the music's equaliser, the tunnel, the countdown, the drop and
// the star of the climax.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "frames/scenes.h"

namespace showgen {
namespace {

constexpr double kPi = std::numbers::pi;

struct Vec3 {
    double x, y, z;
};

Vec3 Rotate(Vec3 v, double yaw, double pitch) {
    double x = v.x * std::cos(yaw) + v.z * std::sin(yaw);
    double z = -v.x * std::sin(yaw) + v.z * std::cos(yaw);
    double y = v.y * std::cos(pitch) - z * std::sin(pitch);
    z = v.y * std::sin(pitch) + z * std::cos(pitch);
    return {x, y, z};
}

// How far down the tunnel the viewer has flown, in rings (a ring is born every beat): steady
// at first, then faster and faster as the riser climbs over the last eight bars.
double TunnelTravel(double beats) {
    double ramp = std::clamp((beats - 32) / 32, 0.0, 1.0);
    // The integral of a speed of 1 + 1.5 ramp^2 rings a beat: fast, but never so fast that a
    // ring seems to stand still on the frames.
    return beats + 16 * ramp * ramp * ramp;
}

// The tunnel at `beats` since it began: the flight surges forward on every beat, landing on
// the beat's frame; as it lands a ring is born far ahead, and the rings flash and snap an
// eighth of a turn.
void DrawTunnel(Picture& p, const Moment& m, double beats, double brightness) {
    // Born this far away, gone this near: at a ring a beat, one leaves as the next is born.
    constexpr double kDepth = 7.5, kGone = 0.5;
    const BeatMove move = MoveOnBeat(int(std::lround(beats * kFramesPerBeat)));
    const double now = move.beat - 1 + move.progress;
    const double travel = TunnelTravel(now), twist = now * kPi / 8;
    const double flash = 0.5 + 0.5 * Pulse(m, 2);
    for (int ring = move.beat - 40; ring <= move.beat; ++ring) {
        double z = kDepth - (travel - TunnelTravel(ring));
        if (z <= kGone || z > kDepth) continue;
        // The tunnel bends: rings further in sit further along a slow curve.
        Point c = {kCentre.x + 60 * std::sin(beats * 0.05 + z * 0.5) * z / kDepth,
                   kCentre.y + 35 * std::cos(beats * 0.04 + z * 0.5) * z / kDepth};
        // Sizes shrink by the same ratio ring after ring, so the rings spread evenly over the
        // screen instead of crowding into the middle.
        double r = 280 * std::exp(-0.33 * z);
        // Rings brighten as they come, and fade as they pass by the viewer.
        double light = (0.5 + 0.5 * (1 - z / kDepth)) * Clamp01(z - kGone);
        std::array<Point, 8> corners;
        for (int k = 0; k < 8; ++k) {
            double a = twist + z * 0.15 + k * kPi / 4;
            corners[size_t(k)] = {c.x + 1.45 * r * std::cos(a), c.y + r * std::sin(a)};
        }
        for (size_t k = 0; k < 8; ++k)
            p.Line(corners[k], corners[(k + 1) % 8], 2 + r / 30, brightness * light * flash);
    }
    p.Glow(kCentre, 40, 0.25 * brightness);
}

// Rays turning around the centre, brightening on the beat.
void DrawRays(Picture& p, const Moment& m, double turn, double strength) {
    for (int k = 0; k < 16; ++k) {
        double a = turn + k * kPi / 8;
        Point far = {kCentre.x + 700 * std::cos(a), kCentre.y + 700 * std::sin(a)};
        Point side = {kCentre.x + 700 * std::cos(a + 0.07), kCentre.y + 700 * std::sin(a + 0.07)};
        p.Polygon({kCentre, far, side}, [&](double px, double py) {
            double d = std::hypot(px - kCentre.x, py - kCentre.y);
            return strength * (0.5 + 0.5 * Pulse(m, 3)) * std::exp(-d / 300);
        });
    }
}

}  // namespace

void CubeScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    DrawStars(p, m, 40, 200);
    static constexpr std::array<std::array<int, 4>, 6> kFaces = {
        {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}}};
    // An eighth of a turn on every beat, landed on the beat, on top of a slow drift.
    BeatMove move = MoveOnBeat(m.frame);
    double yaw = (move.beat - 1 + move.progress) * kPi / 8 + m.local * 0.02;
    double pitch = 0.5 + 0.3 * std::sin(m.local * kPi / 16);
    double size = 120 * (1 + 0.06 * Pulse(m));
    std::array<Vec3, 8> turned;
    std::array<Point, 8> corners;
    for (int i = 0; i < 8; ++i) {
        turned[size_t(i)] =
            Rotate({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0}, yaw, pitch);
        double perspective = 4.0 / (turned[size_t(i)].z + 4.5);
        corners[size_t(i)] = {kCentre.x + turned[size_t(i)].x * size * perspective,
                              kCentre.y + turned[size_t(i)].y * size * perspective};
    }
    p.Glow(kCentre, 110, 0.12 + 0.1 * Pulse(m, 3));
    std::vector<std::vector<Point>> shown;
    for (const auto& face : kFaces) {
        Vec3 a = turned[size_t(face[0])], b = turned[size_t(face[1])], c = turned[size_t(face[2])];
        Vec3 u = {b.x - a.x, b.y - a.y, b.z - a.z}, v = {c.x - a.x, c.y - a.y, c.z - a.z};
        Vec3 n = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (n.z > 0) continue;  // facing away
        // Lit from the upper left and in front: each face one even tone, edged by strokes.
        double light = std::max(0.0, (-0.4 * n.x - 0.5 * n.y - 0.75 * n.z) / length);
        std::vector<Point> outline;
        for (int k : face) outline.push_back(corners[size_t(k)]);
        p.Polygon(outline, (0.1 + 0.65 * light) * (0.85 + 0.15 * Pulse(m, 4)));
        frame.tones.Polygon(outline, 1.0);
        shown.push_back(outline);
    }
    // The edges in strokes over the faces.
    for (const std::vector<Point>& outline : shown) {
        for (size_t k = 0; k < 4; ++k) frame.strokes.Line(outline[k], outline[(k + 1) % 4]);
    }
}

void EqualizerScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    const std::vector<BandFrame>& bands = *m.bands;
    const double floor = 400, top = 40;
    const double pitch = (Picture::kWidth - 4 * kColumn) / kBandCount;
    for (int band = 0; band < kBandCount; ++band) {
        // The top half of the levels fills the whole height: the show plays loud here.
        auto height_of = [&](int f) {
            double level = bands[size_t(f)][size_t(band)] / double(kBandLevelTop);
            return std::pow(Clamp01((level - 0.45) / 0.55), 1.5);
        };
        // Like a real meter, a bar jumps up at once but falls back at a limited speed; the cap
        // falls slower still.
        double level = 0, cap = 0;
        for (int f = std::max(0, m.frame - 24); f <= m.frame; ++f) {
            level = std::max(height_of(f), level - 0.07);
            cap = std::max(level, cap - 0.025);
        }
        double x0 = 2 * kColumn + band * pitch + 6, x1 = x0 + pitch - 14;
        double height = (floor - top) * level, cap_y = floor - (floor - top) * cap;
        // A tower of light, brighter towards the top, outlined; its cap a bright stroke.
        const std::vector<Point> tower = {
            {x0, floor - height}, {x1, floor - height}, {x1, floor}, {x0, floor}};
        // The towers' light flares on the beat.
        const double flare = 0.75 + 0.25 * Pulse(m, 4);
        p.Polygon(tower, [&](double, double py) {
            return (0.2 + 0.6 * (floor - py) / (floor - top)) * flare;
        });
        frame.tones.Polygon(tower, 1.0);
        if (height >= kRow) {
            for (size_t k = 0; k + 1 < tower.size(); ++k) {
                frame.strokes.Line(tower[k], tower[k + 1]);
            }
            frame.strokes.Line(tower[3], tower[0]);
        }
        frame.strokes.Line({x0, cap_y - 5}, {x1, cap_y - 5});
        // A dim reflection on the stage.
        double reflection = std::min(height * 0.35, Picture::kHeight - floor - 6);
        p.Polygon({{x0, floor + 6},
                   {x1, floor + 6},
                   {x1, floor + 6 + reflection},
                   {x0, floor + 6 + reflection}},
                  [&](double, double py) { return 0.3 * (1 - (py - floor) / (reflection + 6)); });
    }
}

void TunnelScene(Frame& frame, const Moment& m) {
    // The tunnel lights up as the build-up grows.
    DrawTunnel(frame.picture, m, m.local, 0.3 + 0.7 * std::pow(m.local / 56, 1.5));
}

void CountdownScene(Frame& frame, const Moment& m) {
    // The tunnel races on underneath (the build-up's last two bars) and goes dark on the last,
    // silent beat.
    double dark = 1 - EaseInOut(m.local - 7);
    DrawTunnel(frame.picture, m, m.local + 56, dark);
    // 4, 3, 2, 1: a digit every two beats, landing big on its beat and settling.
    int step = std::min(3, int(m.local / 2));
    const std::string digit(1, char('4' - step));
    bool landing = m.frame % (2 * kFramesPerBeat) < kFramesPerBeat;
    if (step == 3 && m.local >= 7) return;  // the silent beat
    if (landing) {
        frame.text.PutBlock(digit, 4, {4, 4, 4, 4, 4}, 3, 0);
    } else {
        frame.text.PutBlock(digit, 8, {3, 3, 3, 3, 3}, 2, 0);
    }
}

void DropScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    // Rays turn around the centre, a shock ring flies out on every beat, and a star grows and
    // sharpens in the middle.
    // The rays snap a step round on every beat.
    BeatMove move = MoveOnBeat(m.frame);
    double turn = (move.beat - 1 + move.progress) * kPi / 32;
    DrawRays(p, m, turn, 0.5);
    double ring = m.beat_phase();
    p.Ring(kCentre, 40 + 420 * EaseOut(ring), 28 + 300 * EaseOut(ring), 14 * (1 - ring) + 2,
           0.9 * (1 - ring));
    double radius = 150 * EaseOut(m.local / 3) * (1 + 0.08 * Pulse(m));
    double inner = 1.0 - 0.58 * EaseInOut((m.local - 1) / 5);
    std::vector<Point> star;
    for (int i = 0; i < 10; ++i) {
        double a = turn * 2 + i * kPi / 5 - kPi / 2;
        double r = i % 2 == 0 ? radius : radius * inner;
        star.push_back({kCentre.x + r * std::cos(a), kCentre.y + r * std::sin(a)});
    }
    p.Glow(kCentre, radius * 0.8 + 10, 0.5);
    p.Polygon(star, [&](double px, double py) {
        double d = std::hypot(px - kCentre.x, py - kCentre.y) / (radius + 1);
        return 1.0 - 0.5 * d;
    });
}

void StarTitleScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    // Sparks stream out from behind the title, and a star's rim turns around it.
    BeatMove move = MoveOnBeat(m.frame);
    DrawRays(p, m, -(move.beat - 1 + move.progress) * kPi / 16, 0.6);
    for (int i = 0; i < 90; ++i) {
        double a = Hash01(80, i) * 2 * kPi;
        double life = std::fmod(m.local * 0.5 + Hash01(81, i), 1.0);
        double r = 60 + 420 * life;
        p.Glow({kCentre.x + r * std::cos(a) * 1.4, kCentre.y + r * std::sin(a)}, 3 + 5 * life,
               0.8 * (1 - life));
    }
    double radius = 225 * (1 + 0.05 * Pulse(m));
    double turn = m.local * kPi / 16;
    std::vector<Point> star;
    for (int i = 0; i < 10; ++i) {
        double a = turn + i * kPi / 5 - kPi / 2;
        double r = i % 2 == 0 ? radius : radius * 0.45;
        star.push_back({kCentre.x + 1.3 * r * std::cos(a), kCentre.y + r * std::sin(a)});
    }
    for (size_t i = 0; i < star.size(); ++i)
        p.Line(star[i], star[(i + 1) % star.size()], 7 + 5 * Pulse(m, 3), 0.95);
    frame.text.PutBlock("STARSHOW", 11, kTitleWidths, 1, 1);
}

}  // namespace showgen
