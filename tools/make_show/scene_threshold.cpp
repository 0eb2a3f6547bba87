/*
 * Turns a run of grey frames into one lit-or-dark threshold per frame. Neighbouring frames are
 * compared to find where scenes start, the luma of a scene's frames is pooled into one histogram,
 * and the level picked from it is given to every frame of that scene. The functions keep no state
 * between calls.
 */
#include "scene_threshold.h"

#include <cstdlib>

namespace makeshow {

namespace {

constexpr int kMidGrey = 127;

}  // namespace

double MeanAbsoluteDifference(const GrayFrame& a, const GrayFrame& b) {
    // Frames of unequal size count as no different, so no cut is found between them.
    if (a.luma.empty() || a.luma.size() != b.luma.size()) return 0.0;
    uint64_t sum = 0;
    for (size_t i = 0; i < a.luma.size(); ++i) sum += std::abs(int(a.luma[i]) - int(b.luma[i]));
    return double(sum) / double(a.luma.size());
}

std::vector<size_t> FindSceneStarts(const std::vector<GrayFrame>& frames, double cut_difference) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i == 0 || MeanAbsoluteDifference(frames[i - 1], frames[i]) > cut_difference) {
            starts.push_back(i);
        }
    }
    return starts;
}

int OtsuThreshold(const Histogram& histogram) {
    uint64_t total = 0;
    double weighted_total = 0;
    int levels_used = 0;
    for (int v = 0; v < 256; ++v) {
        total += histogram[v];
        weighted_total += double(v) * double(histogram[v]);
        if (histogram[v] != 0) ++levels_used;
    }
    if (levels_used < 2) return kMidGrey;

    // Maximise the between-class variance w0 * w1 * (m0 - m1)^2 over the split after `t`.
    uint64_t below = 0;
    double weighted_below = 0;
    double best_variance = -1;
    int best = kMidGrey;
    // Level 255 is left out because nothing lies above it. The strict comparison below keeps the
    // lowest of equal splits: with only levels 10 and 200 in use, every t from 10 to 199 scores
    // the same, and 10 is returned.
    for (int t = 0; t < 255; ++t) {
        below += histogram[t];
        weighted_below += double(t) * double(histogram[t]);
        const uint64_t above = total - below;
        if (below == 0 || above == 0) continue;
        const double mean_below = weighted_below / double(below);
        const double mean_above = (weighted_total - weighted_below) / double(above);
        const double variance =
            double(below) * double(above) * (mean_below - mean_above) * (mean_below - mean_above);
        if (variance > best_variance) {
            best_variance = variance;
            best = t;
        }
    }
    return best;
}

std::vector<int> SceneThresholds(const std::vector<GrayFrame>& frames, double cut_difference) {
    std::vector<int> thresholds(frames.size(), kMidGrey);
    std::vector<size_t> starts = FindSceneStarts(frames, cut_difference);
    // The frame count closes the last scene: 8 frames with starts 0 and 5 give scenes 0 to 4 and 5
    // to 7.
    starts.push_back(frames.size());
    for (size_t s = 0; s + 1 < starts.size(); ++s) {
        Histogram histogram{};
        for (size_t f = starts[s]; f < starts[s + 1]; ++f) {
            for (uint8_t v : frames[f].luma) ++histogram[v];
        }
        const int threshold = OtsuThreshold(histogram);
        for (size_t f = starts[s]; f < starts[s + 1]; ++f) thresholds[f] = threshold;
    }
    return thresholds;
}

}  // namespace makeshow
