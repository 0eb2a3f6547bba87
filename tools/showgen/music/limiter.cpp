#include "music/limiter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>

namespace showgen {
namespace {

// The highest level of the waveform from sample i to i + 1, estimated with a
// Catmull-Rom curve through the neighbours at quarter steps.
double InterSamplePeak(const std::vector<float>& x, size_t i) {
    const size_t n = x.size();
    double p0 = x[i > 0 ? i - 1 : i], p1 = x[i], p2 = x[i + 1 < n ? i + 1 : i];
    double p3 = x[i + 2 < n ? i + 2 : n - 1];
    double peak = std::fabs(p1);
    for (double t : {0.25, 0.5, 0.75}) {
        double v = 0.5 * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                          (3 * p1 - p0 - 3 * p2 + p3) * t * t * t);
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

}  // namespace

void LimitPeaks(std::vector<float>& left, std::vector<float>& right, double ceiling,
                int sample_rate) {
    const size_t n = left.size();
    const size_t window = static_cast<size_t>(sample_rate) * 3 / 1000;  // 3 ms look-ahead
    const double release = 1.0 - std::exp(-1.0 / (0.12 * sample_rate));

    // The gain each sample needs on its own, counting the peaks a decoder may
    // draw between samples.
    std::vector<float> need(n, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        double peak = std::max(InterSamplePeak(left, i), InterSamplePeak(right, i));
        if (peak > ceiling) {
            float gain = static_cast<float>(ceiling / peak);
            need[i] = std::min(need[i], gain);
            if (i + 1 < n) need[i + 1] = gain;
        }
    }
    // The lowest need over the next `window` samples (sliding minimum), then a
    // slow release back up. Both only lower the gain.
    std::vector<float> gain(n);
    std::deque<size_t> lows;
    double held = 1.0;
    for (size_t i = n + window; i-- > 0;) {
        if (i < n) {
            while (!lows.empty() && need[lows.back()] >= need[i]) lows.pop_back();
            lows.push_back(i);
        }
        while (!lows.empty() && lows.front() >= i + window) lows.pop_front();
        if (i < n) gain[i] = lows.empty() ? 1.0f : need[lows.front()];
    }
    for (size_t i = 0; i < n; ++i) {
        held = std::min<double>(gain[i], held + (1.0 - held) * release);
        gain[i] = static_cast<float>(held);
    }
    // Averaging over the look-ahead window smooths the attack; every sample it
    // covers already allows the peak, so the peak still fits under the ceiling.
    double total = 0;
    std::vector<float> smooth(n);
    for (size_t i = 0; i < n; ++i) {
        total += gain[i];
        if (i >= window) total -= gain[i - window];
        size_t count = std::min(i + 1, window);
        smooth[i] = static_cast<float>(total / count);
    }
    for (size_t i = 0; i < n; ++i) {
        left[i] *= smooth[i];
        right[i] *= smooth[i];
    }
}

}  // namespace showgen
