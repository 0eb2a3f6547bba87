/*
 * Works on whole buffers of audio: reverb and echo add their sound to the output from a mono send,
 * while the widener and the final filters rewrite the output in place. The reverb runs one Room a
 * side, each a bank of parallel Combs followed by Allpasses in series. Filter and delay state
 * lives only for one call, so a track must be passed whole, not in pieces. The side buffers must
 * be at least as long as the one that drives the loop; tails past its end are cut.
 */
#include "music/effects.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "music/mix_bus.h"
#include "timeline/show_clock.h"

namespace showgen {
namespace {

class Comb {
  public:
    explicit Comb(size_t length) : buffer_(length) {}
    float Process(float in, float feedback, float damp) {
        float out = buffer_[pos_];
        // Smooths what goes round the loop, so high tones die sooner than low ones; steady input
        // still returns with the full `feedback`, which must stay below 1.
        store_ = out * (1 - damp) + store_ * damp;
        buffer_[pos_] = in + store_ * feedback;
        if (++pos_ == buffer_.size()) pos_ = 0;
        return out;
    }

  private:
    std::vector<float> buffer_;
    size_t pos_ = 0;
    float store_ = 0;
};

class Allpass {
  public:
    explicit Allpass(size_t length) : buffer_(length) {}
    float Process(float in) {
        float delayed = buffer_[pos_];
        buffer_[pos_] = in + delayed * 0.5f;
        if (++pos_ == buffer_.size()) pos_ = 0;
        // A single 1 comes out as -1 at once, then as 1, 0.5, 0.25 and so on, one buffer length
        // apart.
        return delayed - in;
    }

  private:
    std::vector<float> buffer_;
    size_t pos_ = 0;
};

// One side of the room; `spread` lengthens every delay a little.
class Room {
  public:
    explicit Room(size_t spread) {
        // Lengths are in samples, so another sample rate would change the size of the room.
        static constexpr std::array<size_t, 8> kCombs = {1116, 1188, 1277, 1356,
                                                         1422, 1491, 1557, 1617};
        static constexpr std::array<size_t, 4> kAllpasses = {556, 441, 341, 225};
        for (size_t length : kCombs) combs_.emplace_back(length + spread);
        for (size_t length : kAllpasses) allpasses_.emplace_back(length + spread);
    }
    float Process(float in) {
        float out = 0;
        for (Comb& comb : combs_) out += comb.Process(in, 0.84f, 0.3f);
        for (Allpass& allpass : allpasses_) out = allpass.Process(out);
        return out;
    }

  private:
    std::vector<Comb> combs_;
    std::vector<Allpass> allpasses_;
};

}  // namespace

void AddReverb(const std::vector<float>& send, std::vector<float>& left,
               std::vector<float>& right) {
    Room room_left(0), room_right(23);
    // A steady input gains 1 / (1 - 0.84) = 6.25 in each comb, 50 over all eight; this factor
    // brings it to 0.75.
    const float input_gain = 0.015f, wet = 1.0f;
    for (size_t i = 0; i < send.size(); ++i) {
        float in = send[i] * input_gain;
        left[i] += room_left.Process(in) * wet;
        right[i] += room_right.Process(in) * wet;
    }
}

void AddEcho(const std::vector<float>& send, double delay_seconds, std::vector<float>& left,
             std::vector<float>& right) {
    // Must come to at least one sample, since the loop reads the lines before it tests `pos`.
    const size_t delay = static_cast<size_t>(std::llround(delay_seconds * kSampleRate));
    std::vector<float> line_left(delay), line_right(delay);
    float tone_left = 0, tone_right = 0;
    size_t pos = 0;
    for (size_t i = 0; i < send.size(); ++i) {
        float out_left = line_left[pos], out_right = line_right[pos];
        // Each repeat loses some top end, like tape.
        tone_left += (out_left - tone_left) * 0.35f;
        tone_right += (out_right - tone_right) * 0.35f;
        // The send enters on the left only. It is heard there after one delay, on the right after
        // two, and on the left again after three at 0.4 of the strength.
        line_left[pos] = send[i] + tone_right * 0.4f;
        line_right[pos] = tone_left;
        if (++pos == delay) pos = 0;
        left[i] += out_left * 0.5f;
        right[i] += out_right * 0.5f;
    }
}

void WidenStereo(std::vector<float>& left, std::vector<float>& right, double side_gain) {
    StateVariableFilter low_side;
    low_side.Tune(180, 0.7, kSampleRate);
    for (size_t i = 0; i < left.size(); ++i) {
        double mid = 0.5 * (left[i] + right[i]), side = 0.5 * (left[i] - right[i]);
        double low = low_side.Process(side);
        // A gain of 1 changes nothing, and left + right stays the same at any gain.
        side = low + (side - low) * side_gain;
        left[i] = static_cast<float>(mid + side);
        right[i] = static_cast<float>(mid - side);
    }
}

void ShapeMaster(std::vector<float>& left, std::vector<float>& right) {
    for (std::vector<float>* channel : {&left, &right}) {
        StateVariableFilter rumble, top;
        rumble.Tune(20, 0.7, kSampleRate);
        top.Tune(16000, 0.7, kSampleRate);
        for (float& s : *channel) {
            // Called for its effect on `high`, which the next line reads.
            rumble.Process(s);
            s = static_cast<float>(top.Process(rumble.high));
        }
    }
}

}  // namespace showgen
