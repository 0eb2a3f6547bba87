// Where every voice and drum lands: a stereo dry bus plus sends to the reverb
// and the echo, all the length of the piece.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace showgen {

struct MixBus {
    explicit MixBus(size_t frames)
        : left(frames), right(frames), reverb_send(frames), echo_send(frames) {}
    std::vector<float> left, right, reverb_send, echo_send;
    size_t size() const { return left.size(); }
};

// Where a voice sits: equal-power pan (-1 left .. 1 right) and its send levels.
struct Placement {
    Placement(double pan, double reverb, double echo)
        : left(std::cos((pan + 1) * std::numbers::pi / 4)),
          right(std::sin((pan + 1) * std::numbers::pi / 4)),
          reverb(reverb),
          echo(echo) {}
    double left, right, reverb, echo;

    void Add(MixBus& bus, size_t i, double sample) const {
        if (i >= bus.size()) return;
        bus.left[i] += static_cast<float>(sample * left);
        bus.right[i] += static_cast<float>(sample * right);
        bus.reverb_send[i] += static_cast<float>(sample * reverb);
        bus.echo_send[i] += static_cast<float>(sample * echo);
    }
};

// Deterministic white noise in [-1, 1): the same seed gives the same hiss on
// every machine.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 0x9e3779b9u) {
        if (state_ == 0) state_ = 1;
    }
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483648.0 - 1.0;
    }

  private:
    uint32_t state_;
};

// Zavalishin's state-variable filter: stable under fast cutoff changes.
class StateVariableFilter {
  public:
    void Tune(double cutoff_hz, double q, double sample_rate) {
        double g =
            std::tan(std::numbers::pi * std::min(cutoff_hz, sample_rate * 0.45) / sample_rate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    // Returns the low-pass output; band and high are kept for the caller.
    double Process(double in) {
        double v3 = in - ic2_;
        double v1 = a1_ * ic1_ + a2_ * v3;
        double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        band = v1;
        high = in - k_ * v1 - v2;
        return v2;
    }
    double band = 0, high = 0;

  private:
    double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// First-order high shelf: everything above `corner_hz` scaled by `gain_db`.
class HighShelf {
  public:
    HighShelf(double corner_hz, double gain_db, double sample_rate)
        : gain_(std::pow(10.0, gain_db / 20.0)),
          coeff_(1.0 - std::exp(-2.0 * std::numbers::pi * corner_hz / sample_rate)) {}
    double Process(double in) {
        low_ += (in - low_) * coeff_;
        return low_ + (in - low_) * gain_;
    }

  private:
    double gain_, coeff_, low_ = 0;
};

}  // namespace showgen
