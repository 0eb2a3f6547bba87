// Geometry: the spinning cube, the music's equaliser, the tunnel, the
// countdown and the star of the climax.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "frames/block_font.h"
#include "frames/scenes.h"
#include "frames/shapes.h"
#include "frames/show_score.h"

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

// How far down a tunnel of rectangles the viewer has flown, in rings; the
// flight speeds up as the build-up tightens.
double TunnelTravel(double local) {
    double travel = std::min(local, 32.0) * 0.25;
    if (local > 32) travel += (std::min(local, 48.0) - 32) * 0.5;
    if (local > 48) travel += (local - 48) * 1.0;
    return travel;
}

void DrawTunnel(Canvas& canvas, double local) {
    const double travel = TunnelTravel(local);
    for (int k = 0; k < 7; ++k) {
        double z = (k + 1 - (travel - std::floor(travel))) / 7.0;
        double half = 2.6 / z;
        if (half < 3.5) continue;  // the far rings would only smudge the centre
        // Rings further in sit further along a slow curve.
        double cx = 6 * std::sin(local * 0.2 + z * 2) * z,
               cy = 3 * std::cos(local * 0.15 + z * 2) * z;
        Point a = Screen(cx - half * 1.3, cy - half), b = Screen(cx + half * 1.3, cy + half);
        canvas.Line({a.x, a.y}, {b.x, a.y});
        canvas.Line({a.x, b.y}, {b.x, b.y});
        canvas.Line({a.x, a.y}, {a.x, b.y}, 2);
        canvas.Line({b.x, a.y}, {b.x, b.y}, 2);
    }
}

}  // namespace

void CubeScene(Canvas& canvas, const Moment& m) {
    DrawTwinkles(canvas, m, 25, 200);
    static constexpr std::array<std::array<int, 2>, 12> kEdges = {{{0, 1},
                                                                   {1, 3},
                                                                   {3, 2},
                                                                   {2, 0},
                                                                   {4, 5},
                                                                   {5, 7},
                                                                   {7, 6},
                                                                   {6, 4},
                                                                   {0, 4},
                                                                   {1, 5},
                                                                   {2, 6},
                                                                   {3, 7}}};
    // The spin quickens through the section and jolts forward on each beat.
    double jolt = std::floor(m.local) + EaseOut(m.beat_phase() * 3);
    double yaw = jolt * kPi / 8 + m.local * m.local * 0.004;
    double pitch = 0.5 + 0.3 * std::sin(m.local * kPi / 16);
    double size = 8.5 * (1 + 0.1 * Pulse(m));
    std::array<Point, 8> corners;
    for (int i = 0; i < 8; ++i) {
        Vec3 v = Rotate({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0}, yaw, pitch);
        double perspective = 4.0 / (v.z + 4.5);
        corners[i] = Screen(v.x * size * perspective, v.y * size * perspective);
    }
    for (auto [a, b] : kEdges) canvas.Line(corners[a], corners[b], 2);
    for (Point p : corners) canvas.FillEllipse(p, 2.2, 1.1);
}

void EqualizerScene(Canvas& canvas, const Moment& m) {
    // Twenty columns, low to high: kick, bass, arpeggio, lead, then the drums
    // on top. Each answers the notes that really play.
    const double beat = m.beat();
    std::array<double, 20> level{};
    level[0] = level[1] = DrumLevel(Drum::kKick, beat, 0.6);
    for (int i = 0; i < 3; ++i)
        level[2 + i] = VoiceLevel(Voice::kBass, beat, 33 + i * 4, 36 + i * 4, 0.5);
    for (int i = 0; i < 7; ++i)
        level[5 + i] = VoiceLevel(Voice::kArp, beat, 57 + i * 3, 59 + i * 3, 0.6);
    for (int i = 0; i < 5; ++i)
        level[12 + i] = VoiceLevel(Voice::kLead, beat, 69 + i * 3, 71 + i * 3, 0.6);
    level[17] = std::max(DrumLevel(Drum::kSnare, beat, 0.5), DrumLevel(Drum::kClap, beat, 0.5));
    level[18] = DrumLevel(Drum::kOpenHat, beat, 0.4);
    level[19] = std::max(DrumLevel(Drum::kClosedHat, beat, 0.2), DrumLevel(Drum::kCrash, beat, 3));
    for (int i = 0; i < 20; ++i) {
        // A little lift keeps every column alive, wobbling slowly.
        double lift = 0.08 + 0.05 * std::sin(m.local * 0.7 + i);
        double height = std::min(1.0, level[i] + lift) * 26;
        int col = i * 4;
        canvas.FillRect(col, 28 - height, col + 3, 28, true);
        // The cap floats above and falls back slowly.
        double cap = height;
        for (double back = 0.25; back <= 2.0; back += 0.25) {
            double past = 0;
            if (i < 2)
                past = DrumLevel(Drum::kKick, beat - back, 0.6);
            else if (i < 5)
                past =
                    VoiceLevel(Voice::kBass, beat - back, 33 + (i - 2) * 4, 36 + (i - 2) * 4, 0.5);
            cap = std::max(cap, std::min(1.0, past + lift) * 26 - back * 5);
        }
        canvas.FillRect(col, 26 - cap, col + 3, 27 - cap, true);
    }
    canvas.FillRect(0, 29, 80, 30, true);
}

void TunnelScene(Canvas& canvas, const Moment& m) {
    DrawTunnel(canvas, m.local);
}

void CountdownScene(Canvas& canvas, const Moment& m) {
    // The tunnel keeps racing underneath: the build-up's last two bars.
    DrawTunnel(canvas, m.local + 56);
    int step = std::min(3, static_cast<int>(m.local / 2));
    double into = m.local - step * 2;
    const char digit = static_cast<char>('4' - step);
    double size = 1.25 - 0.25 * EaseOut(into * 2);
    if (step == 3 && into > 1) size *= 1 - EaseInOut(into - 1);  // the silent beat
    double pw = 5 * size, ph = 3.4 * size;
    if (size > 0.02) {
        double w = kGlyphWidth * pw, h = kGlyphHeight * ph;
        canvas.FillRect(40 - w / 2 - 2, 15 - h / 2 - 1, 40 + w / 2 + 2, 15 + h / 2 + 1, false);
        DrawText(canvas, std::string(1, digit), 40, 15, pw, ph);
    }
}

void StarBurstScene(Canvas& canvas, const Moment& m) {
    // Rays fly out from the centre on every bar.
    double since_bar = std::fmod(m.local, 4.0);
    double reach = EaseOut(since_bar / 2.5) * 30;
    if (since_bar < 2.5) {
        for (int k = 0; k < 24; ++k) {
            double a = k * kPi / 12 + std::floor(m.local / 4) * 0.13;
            double r0 = std::max(0.0, reach - 6), r1 = reach;
            canvas.Line(Screen(r0 * std::cos(a), r0 * std::sin(a) * 0.8),
                        Screen(r1 * std::cos(a), r1 * std::sin(a) * 0.8));
        }
    }
    // The star grows out of a disc and sharpens its points.
    double radius = 11 * EaseOut(m.local / 3) * (1 + 0.1 * Pulse(m));
    double inner = 1.0 - 0.58 * EaseInOut((m.local - 1) / 5);
    double turn = m.local * kPi / 16;
    Placement2d at;
    canvas.FillPolygon(at(StarOutline(5, radius, inner, turn)));
}

void StarTitleScene(Canvas& canvas, const Moment& m) {
    DrawTwinkles(canvas, m, 30, 800);
    double radius = 14 * (1 + 0.06 * Pulse(m));
    Placement2d at;
    Canvas star;
    star.FillPolygon(at(StarOutline(5, radius, 0.42, (m.local + 16) * kPi / 16)));
    // Only the star's rim, so the title can sit inside it.
    Canvas rim;
    for (int row = 0; row < Canvas::kHeight; ++row) {
        for (int col = 0; col < Canvas::kWidth; ++col) {
            bool edge = !star.Get(col - 2, row) || !star.Get(col + 2, row) ||
                        !star.Get(col, row - 1) || !star.Get(col, row + 1);
            if (star.Get(col, row) && edge) rim.Set(col, row);
        }
    }
    canvas.Stamp(rim, 0);
    // The title slides in over the star and settles on the third bar.
    Canvas title;
    double travel = EaseOut(m.local / 8);
    DrawTitle(title, "STARSHOW", 40 + 80 * (1 - travel), 15, 2.0);
    canvas.Stamp(title, 1);
}

}  // namespace showgen
