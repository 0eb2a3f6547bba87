/*
 * Plays the score into a mix bus, folds in echo and reverb, shapes the sum and brings it to the
 * target loudness under a peak ceiling. The unlimited mix is made once; each loudness round scales
 * and limits a fresh copy of it. The last copy is rounded to 16 bits, and the reported loudness
 * and peak are measured on those rounded samples.
 */
#include "music/render.h"

#include <algorithm>
#include <cmath>

#include "music/dynamics.h"
#include "music/effects.h"
#include "music/limiter.h"
#include "music/loudness.h"
#include "music/score.h"
#include "music/voices.h"
#include "timeline/show_clock.h"

namespace showgen {
namespace {

double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

struct Stereo {
    std::vector<float> left, right;
};

Stereo MixScore() {
    const Score score = ComposeShow();
    MixBus bus(kMusicFrames);
    // Each event takes the next seed in list order, so the same score always gets the same noise,
    // while an inserted note shifts the seeds of those after it.
    uint32_t seed = 1;
    for (const Note& note : score.notes) RenderNote(note, seed++, bus);
    for (const Hit& hit : score.hits) RenderHit(hit, seed++, bus);
    // The sends must be folded into left and right before the dynamics and master stages, which
    // are handed only those two channels.
    AddEcho(bus.echo_send, BeatSeconds(0.75), bus.left, bus.right);
    AddReverb(bus.reverb_send, bus.left, bus.right);
    ApplyDynamics(bus.left, bus.right);
    WidenStereo(bus.left, bus.right, 1.3);
    ShapeMaster(bus.left, bus.right);
    // Let the room's tail settle to silence over the last half second.
    const size_t fade = kSampleRate / 2;
    // Counts back from the end: i = 0 silences the last frame, and the gain nears 1 half a second
    // earlier. The bus must hold at least `fade` frames, or the unsigned index wraps.
    for (size_t i = 0; i < fade; ++i) {
        float gain = static_cast<float>(i) / fade;
        bus.left[bus.size() - 1 - i] *= gain;
        bus.right[bus.size() - 1 - i] *= gain;
    }
    return {std::move(bus.left), std::move(bus.right)};
}

// Works on a copy, so limiting from one round never piles up on the next.
Stereo Scaled(const Stereo& mix, double gain) {
    Stereo out{mix.left, mix.right};
    for (float& s : out.left) s = static_cast<float>(s * gain);
    for (float& s : out.right) s = static_cast<float>(s * gain);
    LimitPeaks(out.left, out.right, DbToGain(kPeakCeilingDb), kSampleRate);
    return out;
}

}  // namespace

Master RenderMaster() {
    const Stereo mix = MixScore();
    // The limiter takes some loudness back, so settle the gain in a few rounds.
    double gain = 1.0;
    Stereo out;
    for (int round = 0; round < 4; ++round) {
        out = Scaled(mix, gain);
        double loudness = IntegratedLoudness(out.left, out.right, kSampleRate);
        // The miss in dB becomes a factor: measuring 3 dB too quiet multiplies the gain by about
        // 1.41.
        gain *= DbToGain(kTargetLoudness - loudness);
    }
    // The fourth round changed the gain after its render, so one more render applies it.
    out = Scaled(mix, gain);

    Master master;
    master.samples.resize(out.left.size() * 2);
    int peak = 0;
    for (size_t i = 0; i < out.left.size(); ++i) {
        for (int c = 0; c < 2; ++c) {
            float s = c == 0 ? out.left[i] : out.right[i];
            // Scaling by 32767 keeps +1.0 inside int16_t, where 32768 would not fit.
            long q = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
            master.samples[i * 2 + c] = static_cast<int16_t>(q);
            peak = std::max(peak, static_cast<int>(std::labs(q)));
        }
    }
    std::vector<float> left(out.left.size()), right(out.left.size());
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = master.samples[i * 2] / 32768.0f;
        right[i] = master.samples[i * 2 + 1] / 32768.0f;
    }
    master.loudness = IntegratedLoudness(left, right, kSampleRate);
    // A floor of one step keeps silence from reaching log10(0); it then reads about -90.3 dBFS.
    master.peak_db = 20.0 * std::log10(std::max(peak, 1) / 32768.0);
    return master;
}

std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Shifting the unsigned value fixes the byte order on every host: -2 is 0xfffe and becomes
        // fe, ff.
        uint16_t v = static_cast<uint16_t>(samples[i]);
        bytes[2 * i] = static_cast<uint8_t>(v & 0xff);
        bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return bytes;
}

}  // namespace showgen
