// How steady each text-art tool keeps a moving picture: the share of cells whose character
// changes from one frame to the next, beside the share whose picture really changed (its mean
// brightness moved by more than 8 grey levels), and how well the frames draw their pictures (SSIM
// after a 4 px blur, every fourth frame). Ours twice: each frame rendered alone, and the frames
// rendered as a run.
//   picture_steadiness noisy SOURCE.pgm FRAMES DIR
//     writes DIR/000.pgm ...: the picture with fresh Gaussian noise (sigma 3) in every frame,
//     its black bars left black.
//   picture_steadiness score LIST
//     LIST: a line per run, "NAME KIND DIR FRAMES PEER..."; the frames are DIR/000.pgm ..., each
//     peer's text DIR/000.PEER.txt and, the other polarity, DIR/000.PEER.inverted.txt. The runs
//     follow each other in one run of ours, so each one's first frame comes after a cut.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "picture_judge.h"
#include "text_render.h"

namespace {

using namespace show_format;
using judge::Image;

constexpr float kNoiseSigma = 3;
constexpr float kRealChange = 8;  // grey levels of a cell's mean brightness
constexpr int kJudgedEvery = 4;   // frames

std::string FramePath(const std::string& dir, int frame, const std::string& suffix) {
    char name[32];
    std::snprintf(name, sizeof name, "/%03d", frame);
    return dir + name + suffix;
}

// The picture's box inside its black bars: the rows and columns that are not all black.
void PictureBox(const Image& image, int& left, int& top, int& right, int& bottom) {
    auto row_black = [&](int y) {
        for (int x = 0; x < kCanvasWidth; ++x)
            if (image[size_t(y * kCanvasWidth + x)] > 0) return false;
        return true;
    };
    auto column_black = [&](int x) {
        for (int y = 0; y < kCanvasHeight; ++y)
            if (image[size_t(y * kCanvasWidth + x)] > 0) return false;
        return true;
    };
    top = 0, bottom = kCanvasHeight, left = 0, right = kCanvasWidth;
    while (top < bottom && row_black(top)) ++top;
    while (bottom > top && row_black(bottom - 1)) --bottom;
    while (left < right && column_black(left)) ++left;
    while (right > left && column_black(right - 1)) --right;
}

int Noisy(const std::string& source_path, int frames, const std::string& dir) {
    Image source;
    if (!judge::ReadPgm(source_path, source)) {
        std::cerr << "picture_steadiness: " << source_path << ": not a 640x480 PGM\n";
        return 1;
    }
    int left, top, right, bottom;
    PictureBox(source, left, top, right, bottom);
    std::mt19937 random(20261214);
    auto uniform = [&] { return (float(random()) + 0.5f) / 4294967296.0f; };
    for (int f = 0; f < frames; ++f) {
        Image noisy = source;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                // Box-Muller: the same noise on every build.
                const float gauss = std::sqrt(-2 * std::log(uniform())) *
                                    std::cos(6.2831853f * uniform()) * kNoiseSigma;
                float& v = noisy[size_t(y * kCanvasWidth + x)];
                v = std::clamp(std::round(v + gauss), 0.0f, 255.0f);
            }
        }
        judge::WritePgm(FramePath(dir, f, ".pgm"), {noisy});
    }
    return 0;
}

// Each cell's mean brightness.
std::vector<float> CellTones(const Image& image) {
    std::vector<float> tones(size_t(kFrameCharacters), 0);
    for (int y = 0; y < kCanvasHeight; ++y) {
        for (int x = 0; x < kCanvasWidth; ++x) {
            tones[size_t((y / kCellHeight) * kColumns + x / kCellWidth)] +=
                image[size_t(y * kCanvasWidth + x)] / float(kCellWidth * kCellHeight);
        }
    }
    return tones;
}

// One tool's text on a run of frames.
struct Track {
    std::string previous;
    long changed = 0;          // cells, over all frames after the first
    int frames_changing = 0;   // frames after the first with any cell changed
    std::vector<double> ssim;  // on the judged frames

    void Add(const std::string& text, bool judged, const Image& source) {
        if (!previous.empty()) {
            int cells = 0;
            for (size_t i = 0; i < text.size(); ++i) cells += text[i] != previous[i];
            changed += cells;
            frames_changing += cells > 0;
        }
        previous = text;
        if (judged) ssim.push_back(judge::JudgeFromAfar(source, judge::Draw(text)));
    }
    double Ssim() const {
        double sum = 0;
        for (double s : ssim) sum += s;
        return ssim.empty() ? 0 : sum / double(ssim.size());
    }
};

struct Figures {
    double changing = 0, frames_changing = 0, ssim = 0;
};

Figures Summary(const Track& track, int frames) {
    const double steps = std::max(1, frames - 1);
    return {100.0 * double(track.changed) / (steps * kFrameCharacters),
            100.0 * track.frames_changing / steps, track.Ssim()};
}

int Score(const std::string& list_path) {
    std::ifstream list(list_path);
    // kind -> tool -> figures of each run
    std::map<std::string, std::map<std::string, std::vector<Figures>>> kinds;
    std::map<std::string, std::vector<double>> really;  // kind -> share of each run
    std::vector<std::pair<double, double>> cuts;        // after a cut: as a run, alone
    textrender::FrameRun run;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream words(line);
        std::string name, kind, dir, peer;
        int frames = 0;
        words >> name >> kind >> dir >> frames;
        std::vector<std::string> peers;
        while (words >> peer) peers.push_back(peer);
        std::map<std::string, Track> tracks;
        std::vector<float> tones_before;
        long really_changed = 0;
        for (int f = 0; f < frames; ++f) {
            Image source;
            if (!judge::ReadPgm(FramePath(dir, f, ".pgm"), source)) {
                std::cerr << "picture_steadiness: " << FramePath(dir, f, ".pgm")
                          << ": not a 640x480 PGM\n";
                return 1;
            }
            const std::vector<float> tones = CellTones(source);
            if (!tones_before.empty()) {
                for (size_t i = 0; i < tones.size(); ++i)
                    really_changed += std::abs(tones[i] - tones_before[i]) > kRealChange;
            }
            tones_before = tones;
            textrender::GreyImage grey;
            for (size_t i = 0; i < source.size(); ++i) grey.pixels[i] = uint8_t(source[i]);
            const bool judged = f % kJudgedEvery == 0;
            const std::string alone = textrender::RenderFrame(grey);
            const std::string ours = run.Render(grey);
            tracks["ours, each frame alone"].Add(alone, judged, source);
            tracks["ours, as a run"].Add(ours, judged, source);
            if (f == 0) {
                cuts.emplace_back(judge::JudgeFromAfar(source, judge::Draw(ours)),
                                  judge::JudgeFromAfar(source, judge::Draw(alone)));
            }
            for (const std::string& p : peers) {
                for (const std::string polarity : {"", ".inverted"}) {
                    bool found = false;
                    const std::string grid =
                        judge::ReadGrid(FramePath(dir, f, "." + p + polarity + ".txt"), found);
                    if (found) tracks[p + polarity].Add(grid, judged, source);
                }
            }
        }
        const double steps = std::max(1, frames - 1);
        const double really_share = 100.0 * double(really_changed) / (steps * kFrameCharacters);
        really[kind].push_back(really_share);
        std::printf("\n%s (%s, %d frames): cells whose picture really changed %.2f %% a frame\n",
                    name.c_str(), kind.c_str(), frames, really_share);
        std::printf("%-26s %16s %16s %9s\n", "tool", "cells changing", "frames changing",
                    "SSIM@4px");
        auto print = [&](const std::string& label, const Figures& f) {
            std::printf("%-26s %14.2f %% %14.1f %% %9.4f\n", label.c_str(), f.changing,
                        f.frames_changing, f.ssim);
        };
        for (const std::string tool : {"ours, each frame alone", "ours, as a run"}) {
            const Figures figures = Summary(tracks[tool], frames);
            print(tool, figures);
            kinds[kind][tool].push_back(figures);
        }
        for (const std::string& p : peers) {
            // Each peer in the polarity that draws the pictures better.
            const Track* best = nullptr;
            std::string label;
            for (const std::string polarity : {"", ".inverted"}) {
                const auto it = tracks.find(p + polarity);
                if (it == tracks.end()) continue;
                if (best == nullptr || it->second.Ssim() > best->Ssim()) {
                    best = &it->second;
                    label = p + (polarity.empty() ? "" : " (inverted)");
                }
            }
            if (best == nullptr) continue;
            const Figures figures = Summary(*best, frames);
            print(label, figures);
            kinds[kind][p].push_back(figures);
        }
    }
    std::printf("\nMeans per kind: cells changing a frame, frames with any change, SSIM@4px\n");
    for (const auto& [kind, tools] : kinds) {
        double really_mean = 0;
        for (double r : really[kind]) really_mean += r / double(really[kind].size());
        std::printf("%s (%zu runs): cells whose picture really changed %.2f %%\n", kind.c_str(),
                    really[kind].size(), really_mean);
        for (const auto& [tool, runs] : tools) {
            Figures mean;
            for (const Figures& f : runs) {
                mean.changing += f.changing / double(runs.size());
                mean.frames_changing += f.frames_changing / double(runs.size());
                mean.ssim += f.ssim / double(runs.size());
            }
            std::printf("  %-24s %6.2f %%  %6.1f %%  %7.4f\n", tool.c_str(), mean.changing,
                        mean.frames_changing, mean.ssim);
        }
    }
    if (cuts.size() > 1) {
        double as_run = 0, alone = 0, worst = 0;
        for (size_t i = 1; i < cuts.size(); ++i) {
            as_run += cuts[i].first / double(cuts.size() - 1);
            alone += cuts[i].second / double(cuts.size() - 1);
            worst = std::max(worst, cuts[i].second - cuts[i].first);
        }
        std::printf(
            "\nThe first frame after each of %zu cuts, SSIM@4px: ours as a run %.4f, the same "
            "picture alone %.4f (at most %.4f worse)\n",
            cuts.size() - 1, as_run, alone, worst);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 4 && args[0] == "noisy") return Noisy(args[1], std::stoi(args[2]), args[3]);
    if (args.size() == 2 && args[0] == "score") return Score(args[1]);
    std::cerr << "usage: picture_steadiness noisy SOURCE.pgm FRAMES DIR\n"
                 "       picture_steadiness score LIST\n";
    return 2;
}
