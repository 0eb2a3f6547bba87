// The dancers: figures with smooth limbs that strike a new pose on every beat.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "frames/scenes.h"

namespace showgen {
namespace {

// Limb angles in degrees from straight down, positive towards screen right; each limb is
// given as upper and lower segment.
struct Pose {
    double lean;
    double left_arm[2], right_arm[2];
    double left_leg[2], right_leg[2];
    double hop;  // units the hips rise
};

// clang-format off
constexpr std::array<Pose, 8> kPoses = {{
    {0,   {-24, -20},   {24, 20},    {-8, -4},   {8, 4},    0},     // stand
    {0,   {-160, -170}, {160, 170},  {-12, -5},  {12, 5},   0.5},   // arms up
    {-8,  {-15, 20},    {155, 158},  {-15, -5},  {24, 5},   0},     // point up right
    {8,   {-155, -158}, {15, -20},   {-24, -5},  {15, 5},   0},     // point up left
    {0,   {-96, -96},   {96, 96},    {-20, -10}, {20, 10},  0},     // arms out
    {0,   {-155, -155}, {155, 155},  {-24, -24}, {24, 24},  2.5},   // star jump
    {-10, {-155, -160}, {155, 160},  {-60, -15}, {35, 35},  -2},    // lunge, arms up
    {-6,  {-100, -100}, {80, 80},    {-80, -90}, {6, 4},    0.5},   // kick
}};
// clang-format on

constexpr double kUnit = 16;  // pixels of one unit of a full-size dancer
constexpr double kPi = std::numbers::pi;
constexpr double kDegrees = kPi / 180;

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

// The joints of a pose in units, hips at the origin, y down.
struct Skeleton {
    Point hip, neck, chest, head;
    Point shoulder[2], elbow[2], hand[2], knee[2], foot[2];
};

Skeleton Bones(const Pose& pose) {
    auto to = [](Point from, double angle, double length) {
        return Point{from.x + length * std::sin(angle * kDegrees),
                     from.y + length * std::cos(angle * kDegrees)};
    };
    Skeleton s;
    s.hip = {0, -pose.hop};
    s.neck = to(s.hip, 180 + pose.lean, 7);
    // The shoulders sit well below the head, so that the arms start from the body.
    s.chest = to(s.neck, pose.lean, 1.6);
    s.head = to(s.neck, 180 + pose.lean, 2.4);
    const double* arms[2] = {pose.left_arm, pose.right_arm};
    const double* legs[2] = {pose.left_leg, pose.right_leg};
    for (int side = 0; side < 2; ++side) {
        s.shoulder[side] = to(s.chest, (side == 0 ? -90 : 90) + pose.lean, 1.5);
        s.elbow[side] = to(s.shoulder[side], arms[side][0], 4.0);
        s.hand[side] = to(s.elbow[side], arms[side][1], 4.0);
        s.knee[side] = to(s.hip, legs[side][0], 5);
        s.foot[side] = to(s.knee[side], legs[side][1], 5.2);
    }
    return s;
}

// How far a routine's poses reach either side of the body's axis, in units, limbs included.
double Reach(std::span<const int> routine) {
    double reach = 0;
    for (int index : routine) {
        for (const Pose& pose : {kPoses[size_t(index)], Mirror(kPoses[size_t(index)])}) {
            Skeleton s = Bones(pose);
            for (Point p : {s.hand[0], s.hand[1], s.elbow[0], s.elbow[1], s.foot[0], s.foot[1],
                            s.knee[0], s.knee[1]}) {
                reach = std::max(reach, std::fabs(p.x));
            }
        }
    }
    return reach * 1.1 + 1.0;  // the overshoot of a landing, and the limbs' thickness
}

// The size at which a routine fits `half_width` pixels either side, at most `largest`.
double FitSize(std::span<const int> routine, double half_width, double largest) {
    return std::min(largest, half_width / (Reach(routine) * kUnit));
}

// Draws a dancer whose feet stand on `floor` (pixels) at x, `size` times full height, in line
// art: a stroke a limb, a round head.
void DrawDancer(LineArt& art, const Pose& pose, double x, double floor, double size) {
    const double unit = kUnit * size;
    const Skeleton s = Bones(pose);
    const double hip_height = 10.2;
    auto at = [&](Point p) { return Point{x + p.x * unit, floor + (p.y - hip_height) * unit}; };
    art.Line(at(s.hip), at(s.neck));
    for (int side = 0; side < 2; ++side) {
        art.Line(at(s.hip), at(s.knee[side]));
        art.Line(at(s.knee[side]), at(s.foot[side]));
        art.Line(at(s.chest), at(s.shoulder[side]));
        art.Line(at(s.shoulder[side]), at(s.elbow[side]));
        art.Line(at(s.elbow[side]), at(s.hand[side]));
    }
    art.Head(at(s.head), 1.4 * unit);
}

// A pool of light on the floor that swells on the beat.
void DrawSpotlight(Picture& picture, const Moment& m, double x, double floor, double width) {
    double swell = 0.12 + 0.2 * Pulse(m, 4);
    picture.Disc({x, floor + 6}, width, width * 0.16, [&](double px, double py) {
        double dx = (px - x) / width, dy = (py - floor - 6) / (width * 0.16);
        return swell * (1 - std::min(1.0, dx * dx + dy * dy)) + 0.05;
    });
}

// The pose of a routine at frame `frame`, landing each beat's pose on the beat.
Pose RoutinePose(std::span<const int> routine, int frame) {
    BeatMove move = MoveOnBeat(frame);
    const int n = int(routine.size());
    const Pose& from = kPoses[size_t(routine[size_t(((move.beat - 1) % n + n) % n)])];
    const Pose& to = kPoses[size_t(routine[size_t((move.beat % n + n) % n)])];
    Pose pose = Blend(from, to, move.progress);
    // Never quite still: the body sways on a slow breath between the hits.
    pose.lean += 2.5 * std::sin(frame * 2 * std::numbers::pi / 64);
    return pose;
}

void DrawFloor(Picture& picture, double floor) {
    picture.Line({0, floor + 4}, {Picture::kWidth, floor + 4}, 2, 0.45);
}

constexpr int kSoloRoutine[] = {0, 1, 0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 1, 7, 5};
constexpr int kTrioRoutine[] = {1, 5, 1, 5, 2, 3, 2, 3, 6, 1, 6, 5, 2, 3, 6, 1};
constexpr int kFinaleRoutine[] = {1, 5, 1, 2, 1, 3, 6, 1, 2, 3, 2, 3, 6, 5, 1, 5};

}  // namespace

void DancerScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    const double floor = 440;
    const double size = FitSize(kSoloRoutine, 200, 1.0);
    // The dancer drifts across the stage over two bars and back.
    double x = kCentre.x + 90 * std::sin(m.local * std::numbers::pi / 8);
    DrawFloor(p, floor);
    DrawSpotlight(p, m, x, floor, 150);
    DrawDancer(frame.strokes, RoutinePose(kSoloRoutine, m.frame), x, floor, size);
}

void DancerTrioScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    const double floor = 440;
    // Three stages of 21, 25 and 21 columns with a margin of two and gaps of four.
    const double lead = FitSize(kTrioRoutine, 12.5 * kColumn, 1.0);
    const double side = FitSize(kTrioRoutine, 10.5 * kColumn, 1.0);
    DrawFloor(p, floor);
    const Pose echo = Mirror(RoutinePose(kTrioRoutine, m.frame - kFramesPerBeat));
    for (double x : {12.5 * kColumn, 67.5 * kColumn}) {
        DrawSpotlight(p, m, x, floor - 20, 70);
        DrawDancer(frame.strokes, echo, x, floor - 20, side);
    }
    DrawSpotlight(p, m, kCentre.x, floor, 90);
    DrawDancer(frame.strokes, RoutinePose(kTrioRoutine, m.frame), kCentre.x, floor, lead);
}

void FinaleScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    const double floor = 450;
    // Four dancers, each in 19 columns; neighbours dance the routine a beat apart, mirrored.
    const double size = FitSize(kFinaleRoutine, 8 * kColumn, 0.8);
    DrawFloor(p, floor);
    // Fireworks: a shell bursts on every beat, over one half of the stage and then the other,
    // high above the dancers: a white-hot core, then a round burst of bright sparks thrown out
    // at two speeds, so that the burst is full to its middle, each with a short trail; they slow,
    // fall, fade and go out before the dancers' heads.
    const double heads = floor - 210;
    for (int shot = int(std::floor(m.local)) - 1; shot <= int(std::floor(m.local)); ++shot) {
        if (shot < 0) continue;
        const double age = m.local - shot;  // beats since the burst
        const Point at = {(shot % 2) * 300 + 70 + Hash01(60, shot) * 200,
                          60 + Hash01(61, shot) * 70};
        constexpr int kSparks = 36;
        for (int k = 0; k < kSparks; ++k) {
            const double a =
                (k + 0.5 * Hash01(62, uint32_t(shot * kSparks + k))) * 2 * kPi / kSparks;
            const double speed = k % 2 == 0 ? 230 : 150;
            const Point head = SparkAt(at, a, speed, age, 80);
            if (head.y > heads) continue;
            // A short trail: where the spark was a moment ago, while it still flies fast.
            if (age < 1.2) {
                frame.strokes.Mark(SparkAt(at, a, speed, std::max(0.0, age - 0.12), 80), ':');
            }
            frame.strokes.Mark(head, age < 0.9 ? '*' : age < 1.4 ? '+' : '.');
        }
        if (age < 0.3) {
            frame.strokes.Fill(
                {{at.x - 24, at.y}, {at.x, at.y - 14}, {at.x + 24, at.y}, {at.x, at.y + 14}}, '#');
            frame.strokes.Mark(at, '@');
        }
    }
    for (int i = 0; i < 4; ++i) {
        double x = (11.5 + 19 * i) * kColumn;
        DrawSpotlight(p, m, x, floor, 60);
        Pose pose = RoutinePose(kFinaleRoutine, m.frame - i * kFramesPerBeat);
        DrawDancer(frame.strokes, i % 2 == 0 ? pose : Mirror(pose), x, floor, size);
    }
}

}  // namespace showgen
