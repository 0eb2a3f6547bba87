// Geometry: the spinning cube, the music's equaliser, the tunnel, the countdown, the drop and
// the star of the climax.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "frames/projection.h"
#include "frames/scenes.h"

namespace showgen {
namespace {

constexpr double kPi = std::numbers::pi;

// How far down the tunnel the viewer has flown, in rings (a ring is born every beat): steady
// at first, then faster and faster as the riser climbs over the last eight bars.
double TunnelTravel(double beats) {
    double ramp = std::clamp((beats - 32) / 32, 0.0, 1.0);
    // The integral of a speed of 1 + 1.5 ramp^2 rings a beat: fast, but never so fast that a
    // ring seems to stand still on the frames.
    return beats + 16 * ramp * ramp * ramp;
}

// The tunnel at `beats` since it began, seen from inside as the viewer flies down it: a
// square tunnel in perspective, its walls, floor and roof running to the far end, and a
// frame born far ahead on every beat that comes towards the viewer. The flight surges forward
// on every beat, landing on the beat's frame. Near frames are drawn strong; far ones faint, in
// dots; `brightness` (0 .. 1) lights the tunnel up from its far end.
void DrawTunnel(Frame& frame, double beats, double brightness) {
    // Born this far away, gone this near: at a ring a beat, one leaves as the next is born.
    constexpr double kDepth = 8, kGone = 0.6;
    // Half the tunnel's width and height, in pixels at the depth of 1.
    constexpr double kHalfWidth = 330, kHalfHeight = 230;
    // The flight surges a ring on at every beat and holds still between: any move at all
    // redraws every ring's outline, so the moves are kept to the beat.
    const int landed = int(std::lround(beats * kFramesPerBeat)) / kFramesPerBeat;
    const double now = landed;
    const double travel = TunnelTravel(now);
    // The far end swings a step on every beat, so the tunnel bends as it is flown: at a ring a
    // beat it would otherwise look the same beat after beat.
    const Point far = {kCentre.x + 60 * std::sin(landed * 0.37),
                       kCentre.y + 30 * std::cos(landed * 0.23)};
    // A point of the tunnel's cross-section (-1 .. 1 each way) at depth z.
    auto at = [&](double u, double v, double z) {
        const double near = 1 / z;
        const Point c = {far.x + (kCentre.x - far.x) * near, far.y + (kCentre.y - far.y) * near};
        return Project({u * kHalfWidth, v * kHalfHeight, z}, c, 1);
    };
    LineArt& art = frame.strokes;
    if (brightness > 0.1) {
        // Plain dark walls: the seams where they meet and rails along the floor and the roof,
        // all running from the mouth to the far end, are what show the depth.
        const char rail = brightness > 0.5 ? ':' : '.';
        for (double u : {-0.5, 0.0, 0.5}) {
            for (double v : {-1.0, 1.0}) art.Line(at(u, v, kGone), at(u, v, kDepth), rail);
        }
        for (double u : {-1.0, 1.0}) {
            for (double v : {-1.0, 1.0}) art.Line(at(u, v, kGone), at(u, v, kDepth));
        }
    }
    // The light at the far end, where the tunnel comes out.
    if (brightness > 0.1) {
        const std::vector<Point> end = {at(-1, -1, kDepth), at(1, -1, kDepth), at(1, 1, kDepth),
                                        at(-1, 1, kDepth)};
        art.Fill(end, brightness > 0.5 ? '#' : '+');
    }
    for (int ring = landed - 40; ring <= landed; ++ring) {
        const double z = kDepth - (travel - TunnelTravel(ring));
        if (z <= kGone || z > kDepth) continue;
        const double light = brightness * (1 - z / kDepth) * Clamp01((z - kGone) * 2);
        if (light < 0.06) continue;
        const std::vector<Point> frame_at = {at(-1, -1, z), at(1, -1, z), at(1, 1, z),
                                             at(-1, 1, z)};
        // Far frames left out (in dots they read as noise), nearer ones in strokes, the nearest
        // doubled, heavy.
        if (light < 0.3) continue;
        for (size_t k = 0; k < 4; ++k) {
            const Point a = frame_at[k], b = frame_at[(k + 1) % 4];
            const bool level = k % 2 == 0;
            art.Line(a, b, level ? '=' : 0);
            if (light >= 0.55) {
                const Point in = {level ? 0 : (k == 1 ? -kColumn : kColumn),
                                  level ? (k == 0 ? kRow : -kRow) : 0};
                art.Line({a.x + in.x, a.y + in.y}, {b.x + in.x, b.y + in.y}, level ? '=' : 0);
            }
        }
    }
}

// Rays turning around `centre`, in dotted strokes from a little way out to the edge: bold on
// the beat, fainter between.
void DrawRays(LineArt& art, const Moment& m, double turn, Point centre = kCentre) {
    const char dots = Pulse(m, 3) > 0.5 ? ':' : '.';
    for (int k = 0; k < 16; ++k) {
        const double a = turn + k * kPi / 8;
        art.Line({centre.x + 190 * std::cos(a), centre.y + 130 * std::sin(a)},
                 {centre.x + 700 * std::cos(a), centre.y + 480 * std::sin(a)}, dots);
    }
}

// A five-pointed star standing upright around `centre`, its points `radius` pixels out (half as
// far again across, so it looks round on the screen's tall cells).
std::vector<Point> StarOutline(double radius, Point centre = kCentre) {
    std::vector<Point> star;
    for (int i = 0; i < 10; ++i) {
        const double a = i * kPi / 5 - kPi / 2;
        const double r = i % 2 == 0 ? radius : radius * 0.42;
        star.push_back({centre.x + 1.3 * r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return star;
}

// Fills `star` (its points `radius` pixels out from `centre`) with waves of light that run out
// from its heart, `bands` of them from the heart to a point, a band further out every frame;
// `core`, when not 0, is the heart's own character.
void Blaze(LineArt& art, const std::vector<Point>& star, double radius, int frame, double bands,
           std::string_view ramp, char core, Point centre = kCentre) {
    const int n = int(ramp.size());
    art.Fill(star, [&](int col, int row) {
        const double d =
            std::hypot(((col + 0.5) * kColumn - centre.x) / 1.3, (row + 0.5) * kRow - centre.y) /
            radius;
        if (core != 0 && d < 0.15) return core;
        const int band = int(d * bands) - frame;
        return ramp[size_t(((band % n) + n) % n)];
    });
}

// The rim of `star`: its level edges first, then the slanted ones over them, so that each
// point ends in its slant and not in a level stroke.
void Rim(LineArt& art, const std::vector<Point>& star) {
    for (bool slanted : {false, true}) {
        for (size_t i = 0; i < star.size(); ++i) {
            const Point a = star[i], b = star[(i + 1) % star.size()];
            const bool steep = std::fabs(b.y - a.y) * 2 > std::fabs(b.x - a.x);
            if (steep == slanted) art.Line(a, b);
        }
    }
}

}  // namespace

void CubeScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    DrawStars(p, m, 40, 200);
    static constexpr std::array<std::array<int, 4>, 6> kFaces = {
        {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}}};
    // A quarter of a turn on every beat, landed on the beat. Drawn as a box is drawn by hand:
    // its front face flat on, its depth going up and to the right, which shows the top, the
    // front and a side, nine edges. Half turned it shows a corner and reads as a gem, so it
    // stands square for most of the beat and swings round in the last frames before it.
    static_assert(kFramesPerBeat == 8, "the turn is timed in eighths of a beat");
    static constexpr double kTurn[8] = {1.0, 1.03, 1.0, 1.0, 1.0, 1.0, 1.07, 1.2};
    const int beat = m.frame / kFramesPerBeat;
    double yaw = (beat - 1 + kTurn[m.frame % kFramesPerBeat]) * kPi / 2;
    double size = 105 * (1 + 0.05 * Pulse(m));
    // Where one unit of depth moves a point on the screen, in units of `size`.
    constexpr double kDepthX = 0.32, kDepthY = 0.64;
    std::array<Vec3, 8> turned;
    std::array<Point, 8> corners;
    for (int i = 0; i < 8; ++i) {
        turned[size_t(i)] =
            Rotate({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0}, yaw, 0);
        const Vec3 v = turned[size_t(i)];
        corners[size_t(i)] = {kCentre.x - 30 + (v.x + kDepthX * v.z) * size,
                              kCentre.y + 30 + (v.y - kDepthY * v.z) * size};
    }
    struct Shown {
        std::vector<Point> outline;
        double light;
    };
    std::vector<Shown> shown;
    for (const auto& face : kFaces) {
        Vec3 a = turned[size_t(face[0])], b = turned[size_t(face[1])], c = turned[size_t(face[2])];
        Vec3 u = {b.x - a.x, b.y - a.y, b.z - a.z}, v = {c.x - a.x, c.y - a.y, c.z - a.z};
        // The faces are wound so that this normal points into the cube; a face shows when it
        // points against the line of sight, (-kDepthX, kDepthY, 1).
        Vec3 n = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (-kDepthX * n.x + kDepthY * n.y + n.z < 1e-9) continue;  // facing away, or edge on
        std::vector<Point> outline;
        for (int k : face) outline.push_back(corners[size_t(k)]);
        // Lit from above and the upper left.
        shown.push_back({outline, (0.35 * n.x + 0.8 * n.y + 0.45 * n.z) / length});
    }
    // Each face one clearly different tone, the brightest facing the light, the darkest
    // turned from it; then all the edges in strokes.
    std::sort(shown.begin(), shown.end(),
              [](const Shown& a, const Shown& b) { return a.light > b.light; });
    constexpr std::array<char, 3> kFaceTones = {'#', '+', ':'};
    for (size_t k = 0; k < shown.size(); ++k) {
        frame.strokes.Fill(shown[k].outline, kFaceTones[std::min(k, kFaceTones.size() - 1)]);
    }
    for (const Shown& face : shown) {
        for (size_t k = 0; k < 4; ++k) {
            const Point a = face.outline[k], b = face.outline[(k + 1) % 4];
            frame.strokes.Edge(a, b);
        }
    }
}

void EqualizerScene(Frame& frame, const Moment& m) {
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
        // A meter's bar of lit segments, one a row, no outline: outlined and shaded, the bars
        // were read as a city's towers with their windows. The segments are brightest at the
        // top, as a meter's are, and flare on the beat.
        const std::vector<Point> bar = {
            {x0, floor - height}, {x1, floor - height}, {x1, floor}, {x0, floor}};
        const double flare = Pulse(m, 4);
        frame.strokes.Fill(bar, [&](int, int row) {
            const double up = (floor - (row + 0.5) * kRow) / (floor - top);
            return up > 0.75 - 0.4 * flare ? '#' : '=';
        });
        // The peak a thin mark of its own, held above the bar.
        if (cap_y < floor - height - kRow / 2) {
            frame.strokes.Line({x0, cap_y}, {x1, cap_y}, '-');
        }
    }
    // The scale under the bars, a tick under each band.
    for (double x = 2.5 * kColumn; x < Picture::kWidth - 2 * kColumn; x += kColumn) {
        frame.strokes.Mark({x, floor + kRow / 2}, '-');
    }
    for (int band = 0; band < kBandCount; ++band) {
        frame.strokes.Mark({2 * kColumn + band * pitch + pitch / 2 - 1, floor + kRow / 2}, '+');
    }
}

void TunnelScene(Frame& frame, const Moment& m) {
    // The tunnel lights up as the build-up grows.
    DrawTunnel(frame, m.local, 0.55 + 0.45 * std::pow(m.local / 56, 1.5));
}

void CountdownScene(Frame& frame, const Moment& m) {
    // The tunnel races on underneath (the build-up's last two bars) and goes dark on the last,
    // silent beat.
    double dark = 1 - EaseInOut(m.local - 7);
    DrawTunnel(frame, m.local + 56, dark);
    // 4, 3, 2, 1: a digit every two beats, landing big on its beat and settling.
    int step = std::min(3, int(m.local / 2));
    const std::string digit(1, char('4' - step));
    bool landing = m.frame % (2 * kFramesPerBeat) < kFramesPerBeat;
    if (step == 3 && m.local >= 7) return;  // the silent beat
    if (landing) {
        frame.text.PutBlock(digit, 4, {Face::kPlain, 4, {3, 3, 3, 3, 3, 3, 3}, 0});
    } else {
        frame.text.PutBlock(digit, 8, {Face::kPlain, 3, {2, 2, 2, 2, 2, 2, 2}, 0});
    }
}

void DropScene(Frame& frame, const Moment& m) {
    LineArt& art = frame.strokes;
    // Rays turn around the centre, a shock ring flies out on every beat, and a star bursts out
    // of the middle, growing and sharpening. The rays snap a step round on every beat.
    BeatMove move = MoveOnBeat(m.frame);
    double turn = (move.beat - 1 + move.progress) * kPi / 32;
    DrawRays(art, m, turn);
    const double ring = EaseOut(m.beat_phase());
    const double rx = 60 + 420 * ring, ry = 36 + 300 * ring;
    for (int k = 0; k < 48; ++k) {
        const double a0 = 2 * kPi * k / 48, a1 = 2 * kPi * (k + 1) / 48;
        art.Line({kCentre.x + rx * std::cos(a0), kCentre.y + ry * std::sin(a0)},
                 {kCentre.x + rx * std::cos(a1), kCentre.y + ry * std::sin(a1)},
                 ring < 0.5   ? 0
                 : ring < 0.8 ? ':'
                              : '.');
    }
    // Upright, as a star is drawn, it grows out of the middle and beats.
    const double radius = 30 + 160 * EaseOut(m.local / 3) * (1 + 0.1 * Pulse(m));
    const std::vector<Point> star = StarOutline(radius);
    // It blazes, white hot at its heart.
    Blaze(art, star, radius, m.frame, 12, "@%#*+", '@');
    Rim(art, star);
}

void StarTitleScene(Frame& frame, const Moment& m) {
    LineArt& art = frame.strokes;
    // A whole star stands above the title as its emblem, all five points in view; sparks stream
    // out from it and rays turn around it a step on every beat.
    const Point heart = {kCentre.x, 118};
    const BeatMove move = MoveOnBeat(m.frame);
    DrawRays(art, m, -(move.beat - 1 + move.progress) * kPi / 16, heart);
    for (int i = 0; i < 100; ++i) {
        const double a = Hash01(80, i) * 2 * kPi;
        const double life = std::fmod(m.local * 0.5 + Hash01(81, i), 1.0);
        const double r = 150 + 420 * life;
        const Point head = {heart.x + r * std::cos(a) * 1.4, heart.y + r * std::sin(a)};
        const Point tail = {heart.x + (r - 40) * std::cos(a) * 1.4,
                            heart.y + (r - 40) * std::sin(a)};
        if (life > 0.5) art.Line(tail, head, '.');
        art.Mark(head, life < 0.6 ? '*' : '+');
    }
    const double radius = 108 * (1 + 0.04 * Pulse(m));
    const std::vector<Point> star = StarOutline(radius, heart);
    Blaze(art, star, radius, m.frame, 8, "#*+*", '@', heart);
    Rim(art, star);
    // The title below it, in the clear.
    frame.text.PutBlock("STARSHOW", 17, kTitleLetters);
}

}  // namespace showgen
