/*
 * Synthesises each note or drum hit sample by sample and adds it to the shared mix bus, so
 * overlapping sounds simply sum. The voices follow one pattern: turn the beat into a start sample,
 * fix a sample count, then run oscillators or noise through an envelope and mostly a filter, and
 * place the result in the stereo field. Oscillator phases run from 0 to 1 and filters start afresh
 * for each event, so nothing but the bus carries over between events. Samples beyond the end of
 * the bus are dropped by Placement::Add, which lets late notes ring past the end.
 */
#include "music/voices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "timeline/show_clock.h"

namespace showgen {
namespace {

constexpr double kRate = kSampleRate;
constexpr double kTwoPi = 2 * std::numbers::pi;

double Frequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Rounds to the nearest sample, so a product that lands a hair under a whole number does not start
// one sample early.
size_t StartSample(double beat) {
    return static_cast<size_t>(std::llround(BeatSeconds(beat) * kRate));
}

// Smooths the step of a naive sawtooth or square so high notes do not alias.
double PolyBlep(double phase, double step) {
    // Just after the wrap the correction climbs from -1 to 0, just before it from 0 to 1.
    // Subtracted from the sawtooth, it makes both sides of the jump meet at 0: -1 - (-1) after it
    // and 1 - 1 before it.
    if (phase < step) {
        double t = phase / step;
        return t + t - t * t - 1;
    }
    if (phase > 1 - step) {
        double t = (phase - 1) / step;
        return t * t + t + t + 1;
    }
    return 0;
}

double Saw(double phase, double step) {
    return 2 * phase - 1 - PolyBlep(phase, step);
}

double Square(double phase, double step) {
    // The square jumps twice a cycle. The rise at phase 0 takes the correction with a plus, and
    // the fall at 0.5 takes it with a minus, through a phase moved by half a cycle.
    double shifted = phase + 0.5 - std::floor(phase + 0.5);
    return (phase < 0.5 ? 1 : -1) + PolyBlep(phase, step) - PolyBlep(shifted, step);
}

double Advance(double phase, double step) {
    phase += step;
    // Keeps the phase in [0, 1), the range in which PolyBlep looks for the jump.
    return phase - std::floor(phase);
}

// Attack-decay-sustain-release, with the release starting at the note's gate.
double Adsr(double t, double gate, double attack, double decay, double sustain, double release) {
    // The level while the key is down: a straight climb to 1, then an exponential fall towards
    // `sustain`.
    auto held = [&](double time) {
        if (time < attack) return time / attack;
        return sustain + (1 - sustain) * std::exp(-(time - attack) / decay);
    };
    if (t < gate) return held(t);
    // The release starts from the level reached at the gate, so a note let go during its attack
    // does not jump. After `release` seconds e^-4, about 2 %, is left, which TailFade takes down.
    return held(gate) * std::exp(-(t - gate) / release * 4.0);
}

// Brings every voice to exactly zero over its last 20 ms, so no note ends in a click.
double TailFade(size_t i, size_t count) {
    const double fade = 0.02 * kRate;
    // At 44.1 kHz the fade covers 882 samples, and the last one plays at 1/882. `i` must not
    // exceed `count`, as the difference is unsigned.
    return std::min(1.0, static_cast<double>(count - i) / fade);
}

double PitchPan(int midi, double width) {
    // MIDI 66 sits in the centre and 18 semitones reach the edge: 75 lands at half of `width`, 84
    // and above at the full width.
    return std::clamp((midi - 66) / 18.0, -1.0, 1.0) * width;
}

void Lead(const Note& note, MixBus& bus) {
    const double f = Frequency(note.midi);
    // The gate closes at 92 % of the written length, so the release is under way when a following
    // note starts.
    const double gate = BeatSeconds(note.length) * 0.92;
    const double release = 0.3;
    const size_t start = StartSample(note.beat);
    const size_t count = static_cast<size_t>((gate + release) * kRate);
    // The two detuned saws sit apart, the square between them: a wide lead with a firm centre.
    const Placement left(-0.55, 0.22, 0.2), right(0.6, 0.22, 0.2);
    StateVariableFilter filter_left, filter_right;
    // Unequal starting phases keep the three waves from lining up at the onset.
    double p1 = 0, p2 = 0.37, p3 = 0.71;
    for (size_t i = 0; i < count; ++i) {
        double t = i / kRate;
        // Vibrato waits a quarter of a second, then grows over 0.3 s to 0.4 % depth, so short
        // notes stay steady.
        double vibrato =
            1 + 0.004 * std::clamp((t - 0.25) / 0.3, 0.0, 1.0) * std::sin(kTwoPi * 5.3 * t);
        // Tune computes a tangent, so it runs once in 32 samples. The pass at i == 0 is needed: an
        // untuned filter has zero coefficients and gives silence.
        if (i % 32 == 0) {
            // The cutoff follows pitch, and velocity adds brightness as well as level. A4 at
            // velocity 1 opens at 700 + 1100 + 2600 = 4400 Hz and settles towards 1800 Hz.
            double cutoff = 700 + f * 2.5 + 2600 * std::exp(-t / 0.2) * note.velocity;
            filter_left.Tune(cutoff, 1.1, kRate);
            filter_right.Tune(cutoff, 1.1, kRate);
        }
        double s1 = f * vibrato * 1.0035 / kRate, s2 = f * vibrato * 0.9965 / kRate;
        // Half the frequency puts the square an octave below the saws.
        double s3 = f * vibrato * 0.5 / kRate;
        double square = 0.15 * Square(p3, s3);
        double osc_left = 0.55 * Saw(p1, s1) + square, osc_right = 0.55 * Saw(p2, s2) + square;
        p1 = Advance(p1, s1);
        p2 = Advance(p2, s2);
        p3 = Advance(p3, s3);
        double level =
            Adsr(t, gate, 0.012, 0.25, 0.7, release) * note.velocity * 0.28 * TailFade(i, count);
        left.Add(bus, start + i, filter_left.Process(osc_left) * level);
        right.Add(bus, start + i, filter_right.Process(osc_right) * level);
    }
}

void Pad(const Note& note, uint32_t seed, MixBus& bus) {
    static constexpr double kDetune[] = {-0.006, -0.0023, 0.0021, 0.0058};
    const double f = Frequency(note.midi);
    const double gate = BeatSeconds(note.length);
    const double release = 1.2;
    const size_t start = StartSample(note.beat);
    const size_t count = static_cast<size_t>((gate + release) * kRate);
    const Placement left(-0.85, 0.45, 0), right(0.85, 0.45, 0);
    Noise noise(seed);
    double phase[4];
    // Maps the noise from [-1, 1) to [0, 1). The seed thus picks the starting phases, and notes of
    // one chord do not begin in step.
    for (double& p : phase) p = (noise.Next() + 1) / 2;
    StateVariableFilter filter_left, filter_right;
    for (size_t i = 0; i < count; ++i) {
        double t = i / kRate;
        if (i % 64 == 0) {
            // The sweep between 400 and 1400 Hz runs on the time of the piece, not of the note, so
            // pads that sound together open and close together.
            double cutoff = 900 + 500 * std::sin(kTwoPi * 0.11 * (BeatSeconds(note.beat) + t));
            filter_left.Tune(cutoff, 0.8, kRate);
            filter_right.Tune(cutoff * 1.07, 0.8, kRate);
        }
        double sides[2] = {0, 0};
        for (int v = 0; v < 4; ++v) {
            double step = f * (1 + kDetune[v]) / kRate;
            // Even voices go left and odd ones right, which gives each side one flat and one sharp
            // saw.
            sides[v % 2] += Saw(phase[v], step);
            phase[v] = Advance(phase[v], step);
        }
        double env = Adsr(t, gate, 0.45, 0.6, 0.8, release) * note.velocity * 0.09;
        left.Add(bus, start + i, filter_left.Process(sides[0]) * env * TailFade(i, count));
        right.Add(bus, start + i, filter_right.Process(sides[1]) * env * TailFade(i, count));
    }
}

void Bass(const Note& note, MixBus& bus) {
    const double f = Frequency(note.midi);
    const double gate = BeatSeconds(note.length) * 0.9;
    const double release = 0.07;
    const size_t start = StartSample(note.beat);
    const size_t count = static_cast<size_t>((gate + release) * kRate);
    const Placement place(0, 0.04, 0);
    StateVariableFilter filter;
    double p1 = 0, p2 = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = i / kRate;
        // A velocity of 1 opens the filter at 1560 Hz, and it closes towards 160 Hz within a few
        // tenths of a second: a plucked start over a dark body.
        if (i % 16 == 0) filter.Tune(160 + 1400 * std::exp(-t / 0.11) * note.velocity, 1.4, kRate);
        double step = f / kRate;
        double osc = 0.6 * Saw(p1, step) + 0.7 * std::sin(kTwoPi * p2);
        p1 = Advance(p1, step);
        p2 = Advance(p2, step);
        double env = Adsr(t, gate, 0.004, 0.2, 0.75, release);
        place.Add(bus, start + i,
                  filter.Process(osc) * env * note.velocity * 0.45 * TailFade(i, count));
    }
}

void Arp(const Note& note, MixBus& bus) {
    const double f = Frequency(note.midi);
    const size_t start = StartSample(note.beat);
    // A pluck of fixed size: note.length plays no part. With the 80 ms decay below, the level is
    // under 1 % by the end.
    const size_t count = static_cast<size_t>(0.45 * kRate);
    const Placement place(PitchPan(note.midi, 0.95), 0.3, 0.35);
    StateVariableFilter filter;
    filter.Tune(3200, 0.9, kRate);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = i / kRate;
        double step = f / kRate;
        double osc = Square(phase, step);
        phase = Advance(phase, step);
        double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.08);
        place.Add(bus, start + i,
                  filter.Process(osc) * env * note.velocity * 0.16 * TailFade(i, count));
    }
}

void Bell(const Note& note, MixBus& bus) {
    const double f = Frequency(note.midi);
    const size_t start = StartSample(note.beat);
    // Rings for at least 2.8 s; only notes longer than 1.3 s stretch it.
    const size_t count = static_cast<size_t>(std::max(2.8, BeatSeconds(note.length) + 1.5) * kRate);
    const Placement place(PitchPan(note.midi, 0.9), 0.5, 0.25);
    for (size_t i = 0; i < count; ++i) {
        double t = i / kRate;
        // Depth of the frequency modulation, falling from 2.45 to 0.25: a bright strike that thins
        // to a nearly pure tone. The modulator at 3.5 times the pitch adds partials such as 2.5
        // and 4.5 times it, off the harmonic series, hence the metallic ring.
        double index = 2.2 * std::exp(-t / 0.35) + 0.25;
        double mod = index * std::sin(kTwoPi * 3.5 * f * t);
        double osc = std::sin(kTwoPi * f * t + mod) + 0.25 * std::sin(kTwoPi * 2.76 * f * t);
        double env = std::min(1.0, t / 0.003) * std::exp(-t / 1.0);
        place.Add(bus, start + i, osc * env * note.velocity * 0.16 * TailFade(i, count));
    }
}

// A rising band of noise, a build-up's breath in.
void Riser(const Note& note, uint32_t seed, MixBus& bus) {
    const double length = BeatSeconds(note.length);
    const size_t start = StartSample(note.beat);
    const size_t count = static_cast<size_t>((length + 0.1) * kRate);
    const Placement left(-0.7, 0.4, 0), right(0.7, 0.4, 0);
    Noise noise_left(seed), noise_right(seed + 1);
    StateVariableFilter filter_left, filter_right;
    for (size_t i = 0; i < count; ++i) {
        double t = i / kRate;
        // Progress through the rise, held at 1 during the extra 0.1 s. It divides by the length,
        // so note.length must be above zero.
        double x = std::min(t / length, 1.0);
        if (i % 32 == 0) {
            // Equal times cover equal musical intervals: 300 Hz at the start, about 1342 Hz
            // halfway, 6000 Hz at the top.
            double cutoff = 300 * std::pow(20.0, x);
            filter_left.Tune(cutoff, 3, kRate);
            filter_right.Tune(cutoff * 1.1, 3, kRate);
        }
        // Swells with the square of the progress, then dies with a 20 ms time constant once the
        // written length is over.
        double env = x * x * (t > length ? std::exp(-(t - length) / 0.02) : 1.0);
        double level = env * note.velocity * 0.2;
        // Called for its side effect: the low-pass result is dropped and `band`, read below, is
        // refreshed.
        filter_left.Process(noise_left.Next());
        filter_right.Process(noise_right.Next());
        left.Add(bus, start + i, filter_left.band * level * TailFade(i, count));
        right.Add(bus, start + i, filter_right.band * level * TailFade(i, count));
    }
}

void Kick(const Hit& hit, uint32_t seed, MixBus& bus) {
    const size_t start = StartSample(hit.beat);
    const size_t count = static_cast<size_t>(0.5 * kRate);
    const Placement place(0, 0.03, 0);
    Noise noise(seed);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = i / kRate;
        // The pitch drops from 168 Hz towards 48 Hz. Because it moves, the phase is summed step by
        // step; sin(2 pi f t) with a changing f would bend the pitch wrongly.
        double f = 48 + 120 * std::exp(-t / 0.035);
        phase = Advance(phase, f / kRate);
        double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.3);
        double click = noise.Next() * std::exp(-t / 0.002) * 0.3;
        place.Add(bus, start + i, (body + click) * hit.velocity * 0.42 * TailFade(i, count));
    }
}

void Snare(const Hit& hit, uint32_t seed, MixBus& bus, bool clap) {
    const size_t start = StartSample(hit.beat);
    const size_t count = static_cast<size_t>(0.4 * kRate);
    const Placement place(clap ? -0.15 : 0.1, 0.3, 0);
    Noise noise(seed);
    StateVariableFilter filter;
    // The clap uses the band output around 1300 Hz, the snare the high output above 4500 Hz;
    // `hiss` below picks between them.
    filter.Tune(clap ? 1300 : 4500, clap ? 1.5 : 0.7, kRate);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = i / kRate;
        double noise_env;
        if (clap) {
            // Three quick slaps, then the tail.
            double burst = std::fmod(t, 0.011);
            // The burst envelope restarts at 0, 11 and 22 ms, each time falling to about 3 %, and
            // the tail starts from full level at 33 ms.
            noise_env = t < 0.033 ? std::exp(-burst / 0.003) : std::exp(-(t - 0.033) / 0.12);
        } else {
            noise_env = std::exp(-t / 0.11);
        }
        filter.Process(noise.Next());
        double hiss = (clap ? filter.band : filter.high) * noise_env;
        double tone = clap ? 0 : std::sin(kTwoPi * phase) * std::exp(-t / 0.05) * 0.6;
        phase = Advance(phase, (180 + 40 * std::exp(-t / 0.02)) / kRate);
        place.Add(bus, start + i, (hiss * 0.7 + tone) * hit.velocity * 0.3 * TailFade(i, count));
    }
}

// A band of noise; `shelf_db` tames its top, so hats tick rather than hiss.
void Cymbal(const Hit& hit, uint32_t seed, MixBus& bus, double decay, double seconds, double pan,
            double shelf_db) {
    const size_t start = StartSample(hit.beat);
    const size_t count = static_cast<size_t>(seconds * kRate);
    // Each side sits 0.45 away from `pan`, so `pan` has to stay within 0.55 of the centre to keep
    // both inside -1 .. 1.
    const Placement left(pan - 0.45, 0.25, 0), right(pan + 0.45, 0.25, 0);
    // The xor flips bits, so the two seeds always differ and each side gets its own noise, which
    // spreads the cymbal wide.
    Noise noise_left(seed), noise_right(seed ^ 0x5555u);
    StateVariableFilter band_left, band_right;
    band_left.Tune(9000, 0.9, kRate);
    band_right.Tune(8500, 0.9, kRate);
    HighShelf shelf_left(6000, shelf_db, kRate), shelf_right(6000, shelf_db, kRate);
    for (size_t i = 0; i < count; ++i) {
        double t = i / kRate;
        double env = std::min(1.0, t / 0.001) * std::exp(-t / decay) * hit.velocity * 0.13;
        band_left.Process(noise_left.Next());
        band_right.Process(noise_right.Next());
        left.Add(bus, start + i, shelf_left.Process(band_left.band) * env * TailFade(i, count));
        right.Add(bus, start + i, shelf_right.Process(band_right.band) * env * TailFade(i, count));
    }
}

void Tom(const Hit& hit, MixBus& bus, double base, double pan) {
    const size_t start = StartSample(hit.beat);
    const size_t count = static_cast<size_t>(0.5 * kRate);
    const Placement place(pan, 0.3, 0);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = i / kRate;
        // Starts at one and a half times the base and sinks to it: 95 Hz begins near 142 Hz.
        phase = Advance(phase, base * (1 + 0.5 * std::exp(-t / 0.06)) / kRate);
        double env = std::exp(-t / 0.22);
        place.Add(bus, start + i,
                  std::sin(kTwoPi * phase) * env * hit.velocity * 0.32 * TailFade(i, count));
    }
}

}  // namespace

// The seed matters only to the pad and the riser; the other voices are fully set by the note.
void RenderNote(const Note& note, uint32_t seed, MixBus& bus) {
    switch (note.voice) {
        case Voice::kLead:
            return Lead(note, bus);
        case Voice::kPad:
            return Pad(note, seed, bus);
        case Voice::kBass:
            return Bass(note, bus);
        case Voice::kArp:
            return Arp(note, bus);
        case Voice::kBell:
            return Bell(note, bus);
        case Voice::kRiser:
            return Riser(note, seed, bus);
    }
}

// The hats and the crash share one routine and differ in decay, length, pan and top-end cut. Hits
// only add to the bus, so a closed hat does not cut off an open one still ringing.
void RenderHit(const Hit& hit, uint32_t seed, MixBus& bus) {
    switch (hit.drum) {
        case Drum::kKick:
            return Kick(hit, seed, bus);
        case Drum::kSnare:
            return Snare(hit, seed, bus, false);
        case Drum::kClap:
            return Snare(hit, seed, bus, true);
        case Drum::kClosedHat:
            return Cymbal(hit, seed, bus, 0.025, 0.15, 0.35, -9);
        case Drum::kOpenHat:
            return Cymbal(hit, seed, bus, 0.2, 0.8, -0.3, -9);
        case Drum::kCrash:
            return Cymbal(hit, seed, bus, 1.1, 4.0, -0.1, -3);
        case Drum::kTomLow:
            return Tom(hit, bus, 95, -0.35);
        case Drum::kTomHigh:
            return Tom(hit, bus, 145, 0.35);
    }
}

}  // namespace showgen
