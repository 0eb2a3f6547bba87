#include "audio_output.h"

namespace platform::audio {

std::unique_ptr<Output> OpenOutput(const PcmFormat& format) {
    bool silent_server = false;
    if (std::unique_ptr<Output> pulse = OpenPulseOutput(format, silent_server)) return pulse;
    // ALSA's default device is routed to that same server on most systems, and opening it would
    // then wait for the server for ever.
    if (silent_server) return nullptr;
    return OpenAlsaOutput(format);
}

}  // namespace platform::audio
