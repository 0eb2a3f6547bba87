#include "audio_drivers.h"

namespace platform::audio {
namespace {

using Driver = std::unique_ptr<Output> (*)(const PcmFormat& format, bool& stop);

// The ways out, in the order they are tried, as SDL keeps its audio backends: the desktop's
// sound server first, then the sound card itself where no server answers.
constexpr Driver kDrivers[] = {OpenPulseOutput, OpenAlsaOutput};

}  // namespace

std::unique_ptr<Output> OpenOutput(const PcmFormat& format) {
    bool stop = false;
    for (const Driver open : kDrivers) {
        if (std::unique_ptr<Output> output = open(format, stop)) return output;
        if (stop) break;
    }
    return nullptr;
}

}  // namespace platform::audio
