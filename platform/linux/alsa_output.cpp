// Playback through ALSA's default device, for systems without a sound server. The device is
// used without blocking so that a stop request is never stuck behind a full buffer.

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <thread>

#include "audio_drivers.h"
#include "platform_half.h"

namespace platform::audio {
namespace {

// Audio queued in the device; it is refilled a quarter at a time.
constexpr unsigned kBufferUs = 500000;
// The longest a wait goes without looking at a stop request.
constexpr int kWaitSliceMs = 50;

// alsa-lib reports every failure on stderr; a missing sound card is not worth a word here.
void DiscardAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

class AlsaOutput final : public Output {
  public:
    explicit AlsaOutput(const PcmFormat& format)
        : frame_bytes_(FrameBytes(format)), rate_(format.rate) {}

    ~AlsaOutput() override {
        if (pcm_ != nullptr) {
            snd_pcm_drop(pcm_);
            snd_pcm_close(pcm_);
        }
    }

    bool Open(const PcmFormat& format) {
        snd_lib_error_set_handler(DiscardAlsaMessage);
        if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            pcm_ = nullptr;
            return false;
        }
        return snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                                  static_cast<unsigned>(format.channels),
                                  static_cast<unsigned>(format.rate), 1, kBufferUs) == 0;
    }

    std::size_t AwaitRoom() override {
        // A device that played a track to its end needs preparing for the next.
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_SETUP && snd_pcm_prepare(pcm_) < 0) return 0;
        while (!interrupted()) {
            const snd_pcm_sframes_t room = snd_pcm_avail_update(pcm_);
            if (room < 0) {
                if (snd_pcm_recover(pcm_, static_cast<int>(room), 1) < 0) return 0;
                continue;
            }
            if (room > 0) return static_cast<std::size_t>(room) * frame_bytes_;
            TellHeard();
            const int ready = snd_pcm_wait(pcm_, kWaitSliceMs);
            if (ready < 0 && snd_pcm_recover(pcm_, ready, 1) < 0) return 0;
        }
        return 0;
    }

    bool Write(const void* data, std::size_t bytes) override {
        const char* at = static_cast<const char*>(data);
        snd_pcm_uframes_t left = bytes / frame_bytes_;
        while (left > 0) {
            if (interrupted()) return true;
            const snd_pcm_sframes_t done = snd_pcm_writei(pcm_, at, left);
            if (done == -EAGAIN) {
                snd_pcm_wait(pcm_, kWaitSliceMs);
                continue;
            }
            if (done < 0) {
                if (snd_pcm_recover(pcm_, static_cast<int>(done), 1) < 0) return false;
                continue;
            }
            at += static_cast<std::size_t>(done) * frame_bytes_;
            left -= static_cast<snd_pcm_uframes_t>(done);
            written_frames_ += static_cast<std::uint64_t>(done);
            ReportWritten();
        }
        TellHeard();
        return true;
    }

    void Finish() override {
        // Without blocking, a drain only begins; the device then plays out what it holds.
        const int result = snd_pcm_drain(pcm_);
        if (result < 0 && result != -EAGAIN) return;
        while (!interrupted() && snd_pcm_state(pcm_) == SND_PCM_STATE_DRAINING) {
            TellHeard();
            std::this_thread::sleep_for(std::chrono::milliseconds(kWaitSliceMs));
        }
    }

    bool Restart() override { return snd_pcm_drop(pcm_) == 0 && snd_pcm_prepare(pcm_) == 0; }

  protected:
    Ticks StreamWritten() const override { return FramesTime(written_frames_); }

  private:
    Ticks FramesTime(std::uint64_t frames) const {
        return Ticks(static_cast<std::int64_t>(frames) * 1'000'000'000 / rate_);
    }

    // What is queued in the device and not played yet is what the listener has still to hear.
    void TellHeard() {
        snd_pcm_sframes_t queued = 0;
        const snd_pcm_state_t state = snd_pcm_state(pcm_);
        if (snd_pcm_delay(pcm_, &queued) < 0) return;
        queued = std::clamp<snd_pcm_sframes_t>(queued, 0,
                                               static_cast<snd_pcm_sframes_t>(written_frames_));
        ReportHeard(FramesTime(written_frames_ - static_cast<std::uint64_t>(queued)), half::Now(),
                    state == SND_PCM_STATE_RUNNING || state == SND_PCM_STATE_DRAINING);
    }

    snd_pcm_t* pcm_ = nullptr;
    std::size_t frame_bytes_;
    long rate_;
    std::uint64_t written_frames_ = 0;
};

}  // namespace

std::unique_ptr<Output> OpenAlsaOutput(const PcmFormat& format, bool& /*stop*/) {
    auto output = std::make_unique<AlsaOutput>(format);
    if (!output->Open(format)) return nullptr;
    return output;
}

}  // namespace platform::audio
