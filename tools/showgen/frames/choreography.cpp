#include "frames/choreography.h"

#include <array>
#include <cmath>

#include "frames/scenes.h"
#include "timeline/show_clock.h"

namespace showgen {
namespace {

// Bars line up with the music's sections (see timeline/show_clock.h).
constexpr std::array<Cue, 18> kCues = {{
    {0, StarfieldScene, Transition::kCut, 0, "flight through the stars"},
    {4, TitleZoomScene, Transition::kCut, 0, "STARSHOW zooms out of the stars"},
    {8, DancerScene, Transition::kWipeRight, 8, "theme A: a dancer, a pose on every beat"},
    {16, DancerTrioScene, Transition::kIris, 16, "two more dancers answer her"},
    {24, CubeScene, Transition::kWipeDiagonal, 16, "theme B: a cube spins on the beat"},
    {32, OrbitScene, Transition::kDissolve, 16, "a ringed planet and its moons"},
    {40, RocketScene, Transition::kBlinds, 16, "theme A returns: a rocket flies"},
    {48, EqualizerScene, Transition::kWipeRight, 8, "the band as an equaliser"},
    {56, MoonScene, Transition::kDissolve, 32, "breakdown: moonrise, bells as stars"},
    {64, TunnelScene, Transition::kIris, 16, "build-up: a tunnel, faster and faster"},
    {78, CountdownScene, Transition::kCut, 0, "countdown 4 3 2 1"},
    {80, StarBurstScene, Transition::kCut, 0, "climax: a burst, a star grows"},
    {84, StarTitleScene, Transition::kCut, 0, "the title slides through the star"},
    {88, DancerLineScene, Transition::kBlinds, 16, "five dancers and fireworks"},
    {96, RocketAwayScene, Transition::kWipeDiagonal, 16, "reprise: the rocket flies away"},
    {100, WaveTitleScene, Transition::kDissolve, 16, "the title waves goodbye"},
    {104, CreditsScene, Transition::kWipeRight, 8, "ending: credits roll"},
    {108, TheEndScene, Transition::kDissolve, 16, "THE END, then the stars"},
}};

Canvas Draw(const Cue& cue, int frame) {
    Canvas canvas;
    Moment moment{frame, static_cast<double>(frame - BarFrame(cue.bar)) / kFramesPerBeat};
    cue.scene(canvas, moment);
    return canvas;
}

// True where the incoming scene already shows, `progress` of the way through.
bool Incoming(Transition transition, int col, int row, double progress) {
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    switch (transition) {
        case Transition::kCut:
            return true;
        case Transition::kWipeRight:
            return col < progress * Canvas::kWidth;
        case Transition::kWipeDiagonal:
            return col + (Canvas::kHeight - row) * 2 <
                   progress * (Canvas::kWidth + 2 * Canvas::kHeight);
        case Transition::kIris: {
            double u = (col + 0.5 - 40) / 2, v = row + 0.5 - 15;
            return std::sqrt(u * u + v * v) < progress * 25;
        }
        case Transition::kDissolve:
            return (kBayer[row % 4][col % 4] + 0.5) / 16.0 < progress;
        case Transition::kBlinds:
            return (row % 6) < progress * 6;
    }
    return true;
}

}  // namespace

std::span<const Cue> RunningOrder() {
    return kCues;
}

Canvas RenderFrame(int frame) {
    size_t index = 0;
    while (index + 1 < kCues.size() && BarFrame(kCues[index + 1].bar) <= frame) {
        ++index;
    }
    const Cue& cue = kCues[index];
    Canvas now = Draw(cue, frame);
    int into = frame - BarFrame(cue.bar);
    if (index == 0 || into >= cue.transition_frames) return now;
    Canvas before = Draw(kCues[index - 1], frame);
    double progress = (into + 1.0) / (cue.transition_frames + 1.0);
    Canvas mixed;
    for (int row = 0; row < Canvas::kHeight; ++row) {
        for (int col = 0; col < Canvas::kWidth; ++col) {
            bool incoming = Incoming(cue.transition, col, row, progress);
            mixed.Set(col, row, incoming ? now.Get(col, row) : before.Get(col, row));
        }
    }
    return mixed;
}

std::string RenderFramesText() {
    std::string text;
    text.reserve(static_cast<size_t>(kFrameCount) * show_format::kFrameBytes);
    for (int frame = 0; frame < kFrameCount; ++frame) text += RenderFrame(frame).Text();
    return text;
}

}  // namespace showgen
