/*
 * Measures the loudness of a whole stereo track as one figure in LUFS, after the gated method of
 * ITU-R BS.1770. Samples pass through a K-weighting filter per channel, are summed into 100 ms
 * slices, and the slices are joined into overlapping 400 ms blocks. Two gates then drop the quiet
 * blocks before the average is taken.
 */
#include "music/loudness.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace showgen {
namespace {

// Coefficients are already divided by a0. The history starts at zero and belongs to one channel,
// so a filter must not be shared between two.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Process(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two K-weighting stages, derived for any sample rate from their analog
// prototypes (high shelf of +4 dB near 1.7 kHz, then a 38 Hz high-pass).
struct KWeighting {
    explicit KWeighting(int sample_rate) {
        const double pi = std::numbers::pi;
        double f0 = 1681.974450955533, gain_db = 3.999843853973347, q = 0.7071752369554196;
        double k = std::tan(pi * f0 / sample_rate);
        double vh = std::pow(10.0, gain_db / 20.0);
        double vb = std::pow(vh, 0.4996667741545416);
        double a0 = 1.0 + k / q + k * k;
        // Low tones pass this stage unchanged, while the top is raised by `vh`, about 1.58.
        shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                 (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                 (1.0 - k / q + k * k) / a0};
        f0 = 38.13547087602444;
        q = 0.5003270373238773;
        k = std::tan(pi * f0 / sample_rate);
        a0 = 1.0 + k / q + k * k;
        highpass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
    double Process(double x) { return highpass.Process(shelf.Process(x)); }
    Biquad shelf, highpass;
};

}  // namespace

double IntegratedLoudness(const std::vector<float>& left, const std::vector<float>& right,
                          int sample_rate) {
    // Needs a rate of at least 10, or the remainder below divides by zero.
    const size_t step = static_cast<size_t>(sample_rate) / 10;  // 100 ms
    std::vector<double> energy;  // K-weighted energy of each 100 ms slice, both channels
    KWeighting weight_left(sample_rate), weight_right(sample_rate);
    double sum = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        double l = weight_left.Process(left[i]), r = weight_right.Process(right[i]);
        sum += l * l + r * r;
        // A last slice shorter than 100 ms is never stored.
        if ((i + 1) % step == 0) {
            energy.push_back(sum);
            sum = 0;
        }
    }
    std::vector<double> blocks;  // mean square of each 400 ms block
    // Blocks start 100 ms apart, so ten slices give seven blocks. Adding to `i` avoids an unsigned
    // wrap when there are fewer than four.
    for (size_t i = 0; i + 4 <= energy.size(); ++i) {
        blocks.push_back((energy[i] + energy[i + 1] + energy[i + 2] + energy[i + 3]) /
                         (4.0 * step));
    }
    auto lufs = [](double mean_square) { return -0.691 + 10.0 * std::log10(mean_square); };
    auto gated_mean = [&](double threshold) {
        double total = 0;
        size_t count = 0;
        for (double z : blocks) {
            // The test for zero comes first to keep silent blocks out of the logarithm.
            if (z > 0 && lufs(z) > threshold) {
                total += z;
                ++count;
            }
        }
        return count == 0 ? 0.0 : total / count;
    };
    double absolute = gated_mean(-70.0);
    // Reached when the track is shorter than one block or no block is above -70.
    if (absolute <= 0) return -HUGE_VAL;
    // With half the blocks at -20 and half at -50, the first mean is about -23, the gate lands at
    // -33, and the result is -20.
    return lufs(gated_mean(lufs(absolute) - 10.0));
}

}  // namespace showgen
