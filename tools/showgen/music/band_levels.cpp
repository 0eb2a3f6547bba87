/*
 * Turns stereo samples into a grid of bar heights, one row a frame and one column a band, and
 * carries that grid to text and back. MeasureBands first fills a table of mean energies, then
 * scales each column by that band's own loud level, so equal numbers in two bands do not mean
 * equal loudness. BandsText and ParseBands share one layout, so a change to the comment mark,
 * field order or level range concerns both.
 */
#include "music/band_levels.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "music/mix_bus.h"
#include "timeline/show_clock.h"

namespace showgen {
namespace {

constexpr double kLowestHz = 45, kHighestHz = 12000;
constexpr double kRangeDb = 24;  // below its loudest, a band's bar is empty
constexpr double kSilence = 1e-12;

}  // namespace

std::vector<BandFrame> MeasureBands(const std::vector<int16_t>& samples) {
    const size_t sample_count = samples.size() / 2;
    std::vector<std::array<double, kBandCount>> energy(kFrameCount);
    for (int band = 0; band < kBandCount; ++band) {
        // Centres are spaced by equal ratios: 12000 / 45 over 15 steps is a factor of about 1.45,
        // giving 45, 65, 95 Hz and so on.
        double hz = kLowestHz * std::pow(kHighestHz / kLowestHz, band / (kBandCount - 1.0));
        StateVariableFilter filter;
        filter.Tune(hz, 2.0, kSampleRate);
        for (int frame = 0; frame < kFrameCount; ++frame) {
            // Both edges are rounded from the start of the show, so one frame's end is the next
            // one's start and rounding errors never add up.
            size_t from = static_cast<size_t>(std::llround(frame * kFrameSeconds * kSampleRate));
            size_t to = std::min(
                sample_count,
                static_cast<size_t>(std::llround((frame + 1) * kFrameSeconds * kSampleRate)));
            double sum = 0;
            for (size_t i = from; i < to; ++i) {
                filter.Process((samples[2 * i] + samples[2 * i + 1]) / 65536.0);
                sum += filter.band * filter.band;
            }
            // Frames past the end of the music have from >= to; the test avoids a division by zero
            // and an unsigned wrap.
            energy[frame][band] = to > from ? sum / (to - from) : 0;
        }
    }
    // Each band against its own loudest moments, so the quiet top of the spectrum moves as
    // much as the bass.
    std::vector<BandFrame> bands(kFrameCount);
    for (int band = 0; band < kBandCount; ++band) {
        // The loudest moments of the frames that sound at all, so a band's bar can fill.
        std::vector<double> sorted;
        for (const auto& e : energy) {
            if (e[band] > kSilence) sorted.push_back(e[band]);
        }
        std::sort(sorted.begin(), sorted.end());
        // With 1000 sounding frames this picks index 990, so nine stray peaks cannot shrink the
        // other bars; louder frames are clamped to full.
        double loudest = sorted.empty() ? kSilence : sorted[sorted.size() * 99 / 100];
        for (int frame = 0; frame < kFrameCount; ++frame) {
            double db = 10 * std::log10(std::max(energy[frame][band], kSilence) / loudest);
            // A frame 6 dB below the loud level gives 1 - 6 / 24 = 0.75, stored as 74.
            double level = std::clamp(1 + db / kRangeDb, 0.0, 1.0);
            bands[frame][band] = static_cast<uint8_t>(std::lround(level * kBandLevelTop));
        }
    }
    return bands;
}

std::string BandsText(const std::vector<BandFrame>& bands) {
    std::string text = "# music band levels: one line a frame, low bands first, 0.." +
                       std::to_string(kBandLevelTop) + "\n";
    for (const BandFrame& frame : bands) {
        for (int band = 0; band < kBandCount; ++band) {
            text += std::to_string(frame[band]);
            text += band + 1 < kBandCount ? ' ' : '\n';
        }
    }
    return text;
}

std::vector<BandFrame> ParseBands(const std::string& text) {
    std::istringstream in(text);
    std::vector<BandFrame> bands;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        BandFrame frame{};
        for (uint8_t& level : frame) {
            // Read as an int because extracting into a uint8_t would take a single character, not
            // a number.
            int value = -1;
            if (!(fields >> value) || value < 0 || value > kBandLevelTop) {
                throw std::runtime_error("bad band levels line: " + line);
            }
            level = static_cast<uint8_t>(value);
        }
        bands.push_back(frame);
    }
    if (bands.size() != static_cast<size_t>(kFrameCount)) {
        throw std::runtime_error("band levels: expected one line for every frame");
    }
    return bands;
}

}  // namespace showgen
