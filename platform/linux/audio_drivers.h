#pragma once
// Linux's sound outputs, in the order OpenOutput tries them (audio_drivers.cpp).

#include <memory>

#include "audio_output.h"

namespace platform::audio {

// The drivers OpenOutput tries, each null when its way out does not open. A driver sets
// `stop` when no later one should be tried: a sound server that took the connection but did
// not answer in time would hold ALSA's default device too, which most systems route to it.
std::unique_ptr<Output> OpenPulseOutput(const PcmFormat& format, bool& stop);
std::unique_ptr<Output> OpenAlsaOutput(const PcmFormat& format, bool& stop);

}  // namespace platform::audio
