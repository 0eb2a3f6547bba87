/*
 * Tries PulseAudio first, then ALSA; the result is null when both fail.
 */
#include "audio_output.h"

namespace platform::audio {

std::unique_ptr<Output> OpenOutput(const PcmFormat& format) {
    if (std::unique_ptr<Output> pulse = OpenPulseOutput(format)) return pulse;
    return OpenAlsaOutput(format);
}

}  // namespace platform::audio
