#include "music/dynamics.h"

#include <array>
#include <cmath>

#include "timeline/show_clock.h"

namespace showgen {
namespace {

// Level in dB at a section's first and last beat, in the order of kSections.
struct Level {
    double from_db, to_db;
};
constexpr std::array<Level, kSections.size()> kLevels = {{
    {-2.5, -1},    // intro: swells in
    {-1, -1},      // theme A
    {-0.5, -0.5},  // theme B
    {0, 0},        // theme A returns
    {-2, -2},      // breakdown
    {-4, 0.5},     // build-up: a long crescendo
    {2, 2},        // climax
    {-1.5, -1.5},  // theme B reprise
    {-1, -1},      // ending
}};

double LevelDb(double beat) {
    for (size_t i = kSections.size(); i-- > 0;) {
        double first = kSections[i].first_bar * kBeatsPerBar;
        if (beat < first) continue;
        double share = (beat - first) / (kSections[i].bar_count * kBeatsPerBar);
        return kLevels[i].from_db + (kLevels[i].to_db - kLevels[i].from_db) * std::fmin(share, 1);
    }
    return kLevels[0].from_db;
}

}  // namespace

void ApplyDynamics(std::vector<float>& left, std::vector<float>& right) {
    // A 10 ms glide between levels, so a step never clicks.
    const double glide = 1.0 - std::exp(-1.0 / (0.01 * kSampleRate));
    double target = std::pow(10.0, LevelDb(0) / 20.0), gain = target;
    for (size_t i = 0; i < left.size(); ++i) {
        if (i % 32 == 0) {
            double beat = static_cast<double>(i) / kSampleRate / kBeatSeconds;
            target = std::pow(10.0, LevelDb(beat) / 20.0);
        }
        gain += (target - gain) * glide;
        left[i] = static_cast<float>(left[i] * gain);
        right[i] = static_cast<float>(right[i] * gain);
    }
}

}  // namespace showgen
