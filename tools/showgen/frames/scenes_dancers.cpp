// The dancers: stick-figure silhouettes that strike a new pose on every beat.
#include <array>
#include <cmath>
#include <numbers>

#include "frames/scenes.h"

namespace showgen {
namespace {

// Limb angles in degrees from straight down, positive towards screen right;
// each limb is given as upper and lower segment.
struct Pose {
    double lean;
    double left_arm[2], right_arm[2];
    double left_leg[2], right_leg[2];
    double hop;  // rows the hips rise
};

// clang-format off
constexpr std::array<Pose, 8> kPoses = {{
    {0,   {-15, -10},   {15, 10},    {-8, -4},   {8, 4},    0},     // stand
    {0,   {-150, -165}, {150, 165},  {-12, -5},  {12, 5},   0.5},   // arms up
    {-8,  {-20, 40},    {135, 135},  {-15, -5},  {28, 5},   0},     // point up right
    {8,   {-135, -135}, {20, -40},   {-28, -5},  {15, 5},   0},     // point up left
    {0,   {-90, -90},   {90, 90},    {-20, -10}, {20, 10},  0},     // arms out
    {0,   {-130, -130}, {130, 130},  {-32, -32}, {32, 32},  2.5},   // star jump
    {0,   {-70, -20},   {70, 20},    {-55, 10},  {55, -10}, -3},    // squat
    {-6,  {-120, -60},  {60, 120},   {-80, -90}, {6, 4},    0.5},   // kick
}};
// clang-format on

Pose Blend(const Pose& a, const Pose& b, double t) {
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    Pose p;
    p.lean = mix(a.lean, b.lean);
    for (int i = 0; i < 2; ++i) {
        p.left_arm[i] = mix(a.left_arm[i], b.left_arm[i]);
        p.right_arm[i] = mix(a.right_arm[i], b.right_arm[i]);
        p.left_leg[i] = mix(a.left_leg[i], b.left_leg[i]);
        p.right_leg[i] = mix(a.right_leg[i], b.right_leg[i]);
    }
    p.hop = mix(a.hop, b.hop);
    return p;
}

Pose Mirror(Pose p) {
    Pose m = p;
    m.lean = -p.lean;
    for (int i = 0; i < 2; ++i) {
        m.left_arm[i] = -p.right_arm[i];
        m.right_arm[i] = -p.left_arm[i];
        m.left_leg[i] = -p.right_leg[i];
        m.right_leg[i] = -p.left_leg[i];
    }
    return m;
}

// The pose for a beat of a routine, moving into it over the first frames of
// the beat and holding it after.
Pose RoutinePose(const int* routine, int length, double beat) {
    int index = static_cast<int>(std::floor(beat));
    double into = beat - index;
    const Pose& from = kPoses[routine[((index - 1) % length + length) % length]];
    const Pose& to = kPoses[routine[((index % length) + length) % length]];
    return Blend(from, to, EaseInOut(into * 2.6));
}

// Draws a dancer standing on `floor` (rows) at x (square units), `size` times
// the full height of about 22 rows.
void DrawDancer(Canvas& canvas, const Pose& pose, double x, double floor, double size) {
    const double d2r = std::numbers::pi / 180;
    auto to = [&](Point from, double angle, double length) {
        return Point{from.x + 2 * length * size * std::sin(angle * d2r),
                     from.y + length * size * std::cos(angle * d2r)};
    };
    int limb = size > 0.6 ? 2 : 1;
    Point hip = {40 + 2 * x, floor - (10 + pose.hop) * size};
    Point neck = to(hip, 180 + pose.lean, 7);
    canvas.Line(hip, neck, limb + 1);
    for (const double* leg : {pose.left_leg, pose.right_leg}) {
        Point knee = to(hip, leg[0], 5), foot = to(knee, leg[1], 5.2);
        canvas.Line(hip, knee, limb);
        canvas.Line(knee, foot, limb);
    }
    // Shoulders sit a little below the neck and apart, so raised arms frame the head.
    Point chest = to(neck, pose.lean, 1.0);
    for (const double* arm : {pose.left_arm, pose.right_arm}) {
        Point shoulder = to(chest, arm == pose.left_arm ? -90 + pose.lean : 90 + pose.lean, 1.3);
        Point elbow = to(shoulder, arm[0], 4.3), hand = to(elbow, arm[1], 4.3);
        canvas.Line(chest, shoulder, limb);
        canvas.Line(shoulder, elbow, limb);
        canvas.Line(elbow, hand, limb);
    }
    Point head = to(neck, 180 + pose.lean, 2.4);
    canvas.FillEllipse(head, 3.6 * size, 1.9 * size);
}

void DrawFloor(Canvas& canvas, const Moment& m, int row) {
    // Dashes slide one way for a bar, then the other.
    int bar = static_cast<int>(std::floor(m.local / 4));
    int shift = static_cast<int>(std::floor(m.local * 2)) * (bar % 2 == 0 ? 1 : -1);
    for (int col = 0; col < Canvas::kWidth; ++col) {
        if (((col + shift) % 6 + 6) % 6 < 4) canvas.Set(col, row);
    }
}

constexpr int kSoloRoutine[] = {0, 1, 0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 1, 7, 5};
constexpr int kTrioRoutine[] = {4, 1, 4, 5, 2, 3, 2, 3, 6, 1, 6, 5, 7, 4, 7, 1};
constexpr int kLineRoutine[] = {1, 5, 1, 5, 4, 2, 4, 3, 6, 1, 6, 5, 7, 4, 7, 5};

}  // namespace

void DancerScene(Canvas& canvas, const Moment& m) {
    Pose pose = RoutinePose(kSoloRoutine, 16, m.local);
    // The dancer drifts across the stage a little on each bar.
    double x = 8 * std::sin(m.local * std::numbers::pi / 8);
    DrawDancer(canvas, pose, x, 27, 1.0);
    DrawFloor(canvas, m, 28);
}

void DancerTrioScene(Canvas& canvas, const Moment& m) {
    Pose lead = RoutinePose(kTrioRoutine, 16, m.local);
    // The two at the sides answer the lead a beat later, mirrored.
    Pose echo = Mirror(RoutinePose(kTrioRoutine, 16, m.local - 1));
    DrawDancer(canvas, echo, -13, 26, 0.7);
    DrawDancer(canvas, echo, 13, 26, 0.7);
    DrawDancer(canvas, lead, 0, 28, 1.0);
    DrawFloor(canvas, m, 29);
}

void DancerLineScene(Canvas& canvas, const Moment& m) {
    // Five dancers in a wave, each half a beat behind the one on its left.
    for (int i = 0; i < 5; ++i) {
        Pose pose = RoutinePose(kLineRoutine, 16, m.local - i * 0.5);
        DrawDancer(canvas, pose, -16 + 8 * i, 28, 0.6);
    }
    DrawFloor(canvas, m, 29);
    // Fireworks: one shell on every second beat, climbing and bursting.
    for (int shot = static_cast<int>(std::floor(m.local / 2)) - 2; shot * 2 <= m.local; ++shot) {
        if (shot < 0) continue;
        double age = m.local - shot * 2;
        double cx = 8 + Hash01(60, shot) * 64, top = 4 + Hash01(61, shot) * 7;
        if (age < 0.75) {
            double y = 28 - (28 - top) * EaseOut(age / 0.75);
            canvas.Line({cx, y}, {cx, y + 2});
            continue;
        }
        double t = (age - 0.75) / 2.5;
        if (t >= 1) continue;
        for (int k = 0; k < 16; ++k) {
            if (Hash01(62 + shot, k * 50 + static_cast<int>(t * 20)) < t * 0.8) continue;
            double a = k * std::numbers::pi / 8;
            double r = 9 * EaseOut(t * 1.6);
            Point p = {cx + 2 * r * std::cos(a), top + r * std::sin(a) + 4 * t * t};
            canvas.Set(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
        }
    }
}

}  // namespace showgen
