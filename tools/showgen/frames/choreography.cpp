#include "frames/choreography.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "frames/scenes.h"
#include "timeline/show_clock.h"

namespace showgen {
namespace {

// Bars line up with the music's sections (see timeline/show_clock.h).
constexpr std::array<Cue, 17> kCues = {{
    {0, StarfieldScene, Transition::kCut, 0, "flight through the stars: the rocket climbs"},
    {4, TitleScene, Transition::kDissolve, 8, "STARSHOW lands letter by letter"},
    {8, DancerScene, Transition::kWipeRight, 8, "theme A: a dancer, a pose on every beat"},
    {16, DancerTrioScene, Transition::kIris, 16, "two more dancers answer her"},
    {24, CubeScene, Transition::kWipeDiagonal, 16, "theme B: a cube turns on the beat"},
    {32, PlanetScene, Transition::kDissolve, 16, "a ringed planet turns, moons go round"},
    {40, RocketScene, Transition::kWipeRight, 16, "theme A returns: a rocket flies"},
    {48, EqualizerScene, Transition::kWipeRight, 8, "the track's own bands as an equaliser"},
    {56, NightScene, Transition::kDissolve, 32, "breakdown: moonrise, bells as stars"},
    {64, TunnelScene, Transition::kIris, 16, "build-up: down a tunnel, faster and faster"},
    {78, CountdownScene, Transition::kCut, 0, "countdown 4 3 2 1"},
    {80, DropScene, Transition::kCut, 0, "climax: the drop, a star bursts out"},
    {84, StarTitleScene, Transition::kCut, 0, "the title inside the star"},
    {88, FinaleScene, Transition::kIris, 16, "four dancers and fireworks"},
    {96, RocketAwayScene, Transition::kWipeDiagonal, 16, "reprise: the rocket flies away"},
    {104, CreditsScene, Transition::kDissolve, 16, "ending: credits roll, a row a beat"},
    {108, TheEndScene, Transition::kDissolve, 16, "THE END, and the stars fade"},
}};

Frame Draw(const Cue& cue, int frame, const std::vector<BandFrame>& bands) {
    Frame out;
    Moment moment{frame, double(frame - BarFrame(cue.bar)) / kFramesPerBeat, &bands};
    cue.scene(out, moment);
    return out;
}

// How much of the incoming scene shows at (x, y), `progress` of the way through; the edges of
// wipes and the iris are soft, a few cells wide.
double Incoming(Transition transition, double x, double y, double progress) {
    constexpr double kSoft = 40;  // pixels
    const double w = Picture::kWidth, h = Picture::kHeight;
    switch (transition) {
        case Transition::kCut:
            return 1;
        case Transition::kWipeRight:
            return Clamp01((progress * (w + kSoft) - x) / kSoft);
        case Transition::kWipeDiagonal:
            return Clamp01((progress * (w + h + kSoft) - (x + (h - y))) / kSoft);
        case Transition::kIris:
            return Clamp01((progress * (420 + kSoft) - std::hypot(x - w / 2, y - h / 2)) / kSoft);
        case Transition::kDissolve:
            return progress;
    }
    return 1;
}

// The cells that show a body's surface: covered by its tone all over.
std::vector<bool> ToneCells(const Picture& tones) {
    using namespace show_format;
    std::vector<bool> cells(size_t(kFrameCharacters), false);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            double sum = 0;
            for (int y = 0; y < kCellHeight; ++y) {
                for (int x = 0; x < kCellWidth; ++x) {
                    sum += tones.Get(column * kCellWidth + x, row * kCellHeight + y);
                }
            }
            cells[size_t(row * kColumns + column)] = sum >= 0.9 * kCellWidth * kCellHeight;
        }
    }
    return cells;
}

}  // namespace

std::span<const Cue> RunningOrder() {
    return kCues;
}

Frame DrawFrame(int frame, const std::vector<BandFrame>& bands) {
    size_t index = 0;
    while (index + 1 < kCues.size() && BarFrame(kCues[index + 1].bar) <= frame) ++index;
    const Cue& cue = kCues[index];
    Frame now = Draw(cue, frame, bands);
    int into = frame - BarFrame(cue.bar);
    if (index > 0 && into < cue.transition_frames) {
        double progress = (into + 1.0) / (cue.transition_frames + 1.0);
        Frame before = Draw(kCues[index - 1], frame, bands);
        before.picture.Blend(now.picture, [&](double x, double y) {
            return Incoming(cue.transition, x, y, progress);
        });
        now.picture = before.picture;
        before.tones.Blend(now.tones, [&](double x, double y) {
            return Incoming(cue.transition, x, y, progress);
        });
        now.tones = before.tones;
        // Words and strokes change hands halfway.
        if (progress < 0.5) {
            now.text = before.text;
            now.strokes = before.strokes;
        }
    }
    return now;
}

std::string RenderFramesText(const std::vector<BandFrame>& bands) {
    // The pictures are drawn on every core, a batch at a time, each thread a stride of it; the
    // text renderer takes them in order as one run of frames while the next batch is drawn, so
    // what stands still in the show stands still in its text.
    struct Drawn {
        textrender::GreyImage picture;
        LineArt strokes;
        TextLayer words;
        std::vector<bool> tone_cells;
    };
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const int batch = 16 * int(threads);
    auto draw = [&](int first, std::vector<Drawn>& into) {
        into.resize(size_t(std::min(batch, kFrameCount - first)));
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                for (size_t i = t; i < into.size(); i += threads) {
                    Frame frame = DrawFrame(first + int(i), bands);
                    into[i] = {frame.picture.Grey(), frame.strokes, std::move(frame.text),
                               ToneCells(frame.tones)};
                }
            });
        }
        for (std::thread& worker : workers) worker.join();
    };
    std::string text;
    text.reserve(size_t(kFrameCount) * show_format::kFrameBytes);
    // Two runs over the same pictures, each steady in its own characters; a cell takes the
    // tone run's character where it shows a body's surface.
    const textrender::RenderOptions lines{std::string(kPictureCharacters)};
    const textrender::RenderOptions tones{std::string(kToneCharacters)};
    textrender::FrameRun run(lines), tone_run(tones);
    std::vector<Drawn> ready, next;
    draw(0, ready);
    for (int first = 0; first < kFrameCount; first += batch) {
        std::thread drawing;
        if (first + batch < kFrameCount) drawing = std::thread([&] { draw(first + batch, next); });
        for (const Drawn& drawn : ready) {
            std::string frame = run.Render(drawn.picture);
            if (std::find(drawn.tone_cells.begin(), drawn.tone_cells.end(), true) ==
                drawn.tone_cells.end()) {
                tone_run = textrender::FrameRun(tones);  // no body: nothing to keep
            } else {
                const std::string toned = tone_run.Render(drawn.picture);
                for (size_t cell = 0; cell < frame.size(); ++cell) {
                    if (drawn.tone_cells[cell]) frame[cell] = toned[cell];
                }
            }
            drawn.strokes.Over(frame);
            drawn.words.Over(frame);
            for (int row = 0; row < show_format::kRows; ++row) {
                text.append(frame, size_t(row) * show_format::kColumns, show_format::kColumns);
                text += "\r\n";
            }
        }
        if (drawing.joinable()) drawing.join();
        std::swap(ready, next);
    }
    return text;
}

}  // namespace showgen
