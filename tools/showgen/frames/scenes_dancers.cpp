// The dancers: figures with smooth limbs that strike a new pose on every beat.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <string_view>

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
    {0,   {-22, -16},   {22, 16},    {-6, -2},   {6, 2},    0},     // stand
    {0,   {-150, -162}, {150, 162},  {-8, -3},   {8, 3},    1},     // arms up
    {0,   {-40, 40},    {155, 165},  {-6, -2},   {26, 8},   0},     // right arm up, left on hip, a step
    {0,   {-155, -165}, {40, -40},   {-26, -8},  {6, 2},    0},     // left arm up, right on hip, a step
    {0,   {-94, -94},   {94, 94},    {-12, -4},  {12, 4},   0},     // arms out
    {0,   {-140, -140}, {140, 140},  {-24, -24}, {24, 24},  2.5},   // star jump
    {-3,  {-150, -162}, {150, 162},  {-50, -12}, {10, 4},   0},     // lunge to the side, arms up
    {0,   {-100, -100}, {80, 80},    {-82, -88}, {4, 2},    0.5},   // kick to the side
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

// The joints of a pose in units, hips at the origin, y down. The limbs start at the corners of
// the torso, the shoulders level with the neck and the hips apart, so that no two limbs meet.
struct Skeleton {
    Point waist, neck, head;
    Point shoulder[2], elbow[2], hand[2], hip[2], knee[2], foot[2];
};

constexpr double kShoulder = 1.3;  // half the torso's width at the shoulders, in units
constexpr double kHip = 0.8;       // and at the hips

Skeleton Bones(const Pose& pose) {
    auto to = [](Point from, double angle, double length) {
        return Point{from.x + length * std::sin(angle * kDegrees),
                     from.y + length * std::cos(angle * kDegrees)};
    };
    Skeleton s;
    s.waist = {0, -pose.hop};
    s.neck = to(s.waist, 180 + pose.lean, 6.5);
    s.head = to(s.neck, 180 + pose.lean, 1.6);
    const double* arms[2] = {pose.left_arm, pose.right_arm};
    const double* legs[2] = {pose.left_leg, pose.right_leg};
    for (int side = 0; side < 2; ++side) {
        const double out = (side == 0 ? -90 : 90) + pose.lean;
        s.shoulder[side] = to(to(s.neck, pose.lean, 0.6), out, kShoulder);
        s.elbow[side] = to(s.shoulder[side], arms[side][0], 3.3);
        s.hand[side] = to(s.elbow[side], arms[side][1], 3.1);
        s.hip[side] = to(s.waist, out, kHip);
        s.knee[side] = to(s.hip[side], legs[side][0], 5);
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
                            s.knee[0], s.knee[1], s.shoulder[0], s.shoulder[1]}) {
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
// art: a stroke a limb from the corners of a solid torso, a round head on its neck.
void DrawDancer(LineArt& art, const Pose& pose, double x, double floor, double size) {
    const double unit = kUnit * size;
    const Skeleton s = Bones(pose);
    const double hip_height = 10.2;
    auto at = [&](Point p) { return Point{x + p.x * unit, floor + (p.y - hip_height) * unit}; };
    // However small the dancer, the legs start a gap apart and the arms clear the torso.
    auto apart = [&](Point root, int side, double least) {
        const double gap = std::max(0.0, least - std::fabs(root.x - s.waist.x) * unit);
        return (side == 0 ? -1 : 1) * gap;
    };
    Point shoulder[2], hip[2];
    for (int side = 0; side < 2; ++side) {
        const double legs = apart(s.hip[side], side, kColumn);
        const double arms = apart(s.shoulder[side], side, 1.5 * kColumn);
        auto leg = [&](Point p) { return Point{at(p).x + legs, at(p).y}; };
        auto arm = [&](Point p) { return Point{at(p).x + arms, at(p).y}; };
        hip[side] = leg(s.hip[side]);
        shoulder[side] = arm(s.shoulder[side]);
        // A limb's segment that is almost level is drawn level from its joint, or it would
        // break into two runs of '-' a row apart.
        auto limb = [&](Point root, Point joint, Point end) {
            if (LineArt::SlopeStroke(root, joint) == '-') joint.y = root.y;
            if (LineArt::SlopeStroke(joint, end) == '-') end.y = joint.y;
            art.Edge(root, joint);
            art.Edge(joint, end);
        };
        limb(hip[side], leg(s.knee[side]), leg(s.foot[side]));
        limb(shoulder[side], arm(s.elbow[side]), arm(s.hand[side]));
    }
    // The torso solid, at least a column wide however small the dancer, its top level with the
    // neck, so that the arms leave it below its top corners.
    const double rise = at(s.neck).y - at(s.shoulder[0]).y;
    art.Fill({{shoulder[0].x, shoulder[0].y + rise},
              {shoulder[1].x, shoulder[1].y + rise},
              hip[1],
              hip[0]},
             '#');
    art.Line(at(s.neck), at(s.waist), '#');
    // The head sits on the neck: its lowest row just above the torso's top.
    const double r = 1.4 * unit;
    const Point chin = at(s.neck);
    const double chin_row = std::floor(chin.y / kRow);
    const double rows_above = r < 18 ? 1 : 2;
    art.Head({chin.x, (chin_row - rows_above + 0.5) * kRow}, r);
}

// The spot a dancer stands on: a short plain line under the feet that widens on the beat.
void DrawSpot(LineArt& art, const Moment& m, double x, double floor, double width) {
    const double half = width * (0.25 + 0.3 * Pulse(m, 4));
    art.Line({x - half, floor + 12}, {x + half, floor + 12}, '=');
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

constexpr int kSoloRoutine[] = {0, 1, 0, 1, 2, 3, 2, 3, 5, 4, 5, 4, 6, 1, 7, 5};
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
    DrawSpot(frame.strokes, m, x, floor, 150);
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
        DrawSpot(frame.strokes, m, x, floor - 20, 70);
        DrawDancer(frame.strokes, echo, x, floor - 20, side);
    }
    DrawSpot(frame.strokes, m, kCentre.x, floor, 90);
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
    // The next shell rises from behind the dancers in the second half of the beat, a fading
    // trail under it, to burst where it stops on the beat.
    const auto burst_at = [](int shot) {
        return Point{(shot % 2) * 300 + 70 + Hash01(60, shot) * 200, 60 + Hash01(61, shot) * 70};
    };
    if (const double rising = 2 * (m.local - std::floor(m.local)) - 1; rising > 0) {
        const Point to = burst_at(int(std::floor(m.local)) + 1);
        const double y = heads - (heads - to.y) * EaseOut(rising);
        frame.strokes.Line({to.x, std::min(heads, y + 4 * kRow)}, {to.x, y}, ':');
        frame.strokes.Mark({to.x, y}, '^');
    }
    for (int shot = int(std::floor(m.local)) - 1; shot <= int(std::floor(m.local)); ++shot) {
        if (shot < 0) continue;
        const double age = m.local - shot;  // beats since the burst
        const Point at = burst_at(shot);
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
        DrawSpot(frame.strokes, m, x, floor, 60);
        Pose pose = RoutinePose(kFinaleRoutine, m.frame - i * kFramesPerBeat);
        DrawDancer(frame.strokes, i % 2 == 0 ? pose : Mirror(pose), x, floor, size);
    }
}

}  // namespace showgen
