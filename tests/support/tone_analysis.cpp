/*
 * Finds where a tone sounds in one channel of 16-bit samples. FindTone gets a yes or no for each
 * window from ToneWindows, which asks HoldsTone, and folds these into a span in seconds.
 */
#include "tone_analysis.h"

#include <cmath>
#include <numbers>

namespace test {
namespace {

// 44100 / 20 = 2205 samples, which is 0.05 s.
constexpr int kWindow = kRecordingRate / 20;
constexpr double kWindowSeconds = static_cast<double>(kWindow) / kRecordingRate;
// Quieter than this is silence, whatever its frequency (full scale is 32768).
constexpr double kQuietRms = 300.0;
// Share of the window's energy that must sit at the tone's frequency.
constexpr double kToneShare = 0.6;

bool HoldsTone(const std::int16_t* x, double hz) {
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / kRecordingRate);
    double s1 = 0;
    double s2 = 0;
    double energy = 0;
    for (int i = 0; i < kWindow; ++i) {
        const double s = x[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
        energy += static_cast<double>(x[i]) * x[i];
    }
    // This comes before the division below, which all-zero samples would turn into 0 / 0.
    if (std::sqrt(energy / kWindow) < kQuietRms) return false;
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A pure sine at `hz` puts power = energy * kWindow / 2.
    return power / (energy * kWindow / 2.0) > kToneShare;
}

}  // namespace

std::vector<bool> ToneWindows(const std::vector<std::int16_t>& samples, double hz) {
    std::vector<bool> windows;
    // A remainder shorter than a window is not tested: 5000 samples give two windows and leave
    // 590.
    for (std::size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
        windows.push_back(HoldsTone(samples.data() + at, hz));
    }
    return windows;
}

ToneSpan FindTone(const std::vector<std::int16_t>& samples, double hz) {
    const std::vector<bool> windows = ToneWindows(samples, hz);
    ToneSpan span;
    int first = -1;
    int last = -1;
    int count = 0;
    for (int i = 0; i < static_cast<int>(windows.size()); ++i) {
        if (!windows[i]) continue;
        if (first < 0) first = i;
        last = i;
        ++count;
    }
    if (first < 0) return span;
    // Windows no, yes, yes, no, yes give first 1, last 4 and count 3: 0.15 s of tone between 0.05
    // s and 0.25 s, with one gap.
    span.seconds = count * kWindowSeconds;
    span.first = first * kWindowSeconds;
    span.last = (last + 1) * kWindowSeconds;
    span.gaps = (last - first + 1) - count;
    return span;
}

}  // namespace test
