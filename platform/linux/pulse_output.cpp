// Playback through the PulseAudio server, with the asynchronous API driven by the playback
// thread itself (one pa_mainloop, no helper thread). The server is never started on our behalf.
// A large buffer that is refilled in big pieces keeps the process asleep most of the time.

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdint>

#include "audio_drivers.h"
#include "platform_half.h"

namespace platform::audio {
namespace {

using Clock = std::chrono::steady_clock;

// A server that does not answer within this time counts as absent.
constexpr auto kOpenTimeout = std::chrono::milliseconds(1000);
// Audio queued at the server, and the least it asks for at a time.
constexpr std::uint32_t kBufferMs = 1000;
constexpr std::uint32_t kRefillMs = 250;
// How often the server is asked what it has played: often until the sound is heard, so the
// first frame comes with it, then a few times a second.
constexpr pa_usec_t kAskWhileStartingUs = 5000;
constexpr pa_usec_t kAskWhilePlayingUs = 100000;

class PulseOutput final : public Output {
  public:
    ~PulseOutput() override {
        if (ask_timer_ != nullptr) pa_mainloop_get_api(loop_)->time_free(ask_timer_);
        Disconnect();
        if (context_ != nullptr) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_ != nullptr) pa_mainloop_free(loop_);
    }

    // Whether the server took the connection but did not answer within the time allowed.
    bool silent() const { return timed_out_; }

    bool Open(const PcmFormat& format) {
        spec_ = {PA_SAMPLE_S16NE, static_cast<std::uint32_t>(format.rate),
                 static_cast<std::uint8_t>(format.channels)};
        if (!pa_sample_spec_valid(&spec_)) return false;
        loop_ = pa_mainloop_new();
        if (loop_ == nullptr) return false;
        context_ = pa_context_new(pa_mainloop_get_api(loop_), "Starshow");
        if (context_ == nullptr) return false;
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return false;
        }
        const Clock::time_point deadline = Clock::now() + kOpenTimeout;
        if (!IterateUntil(deadline, [this] { return ContextSettled(); }) ||
            pa_context_get_state(context_) != PA_CONTEXT_READY || !Connect(deadline)) {
            return false;
        }
        ask_timer_ = pa_mainloop_get_api(loop_)->time_new(pa_mainloop_get_api(loop_), nullptr,
                                                          &PulseOutput::OnAskTimer, this);
        AskAgainIn(kAskWhileStartingUs);
        return ask_timer_ != nullptr;
    }

    std::size_t AwaitRoom() override {
        while (!interrupted() && Healthy()) {
            const std::size_t room = pa_stream_writable_size(stream_);
            if (room == static_cast<std::size_t>(-1)) return 0;
            if (room > 0) return room;
            if (pa_mainloop_iterate(loop_, 1, nullptr) < 0) return 0;
        }
        return 0;
    }

    bool Write(const void* data, std::size_t bytes) override {
        if (!Healthy() ||
            pa_stream_write(stream_, data, bytes, nullptr, 0, PA_SEEK_RELATIVE) != 0) {
            return false;
        }
        written_bytes_ += bytes;
        ReportWritten();
        return true;
    }

    void Finish() override {
        if (!Healthy()) return;
        bool drained = false;
        pa_operation* drain = pa_stream_drain(
            stream_, [](pa_stream*, int, void* done) { *static_cast<bool*>(done) = true; },
            &drained);
        if (drain == nullptr) return;
        while (!drained && !interrupted() && Healthy()) {
            if (pa_mainloop_iterate(loop_, 1, nullptr) < 0) break;
        }
        pa_operation_cancel(drain);
        pa_operation_unref(drain);
    }

    // A new stream in place of the old one: what the old one held is dropped, and the new one's
    // time starts from nothing, with the audio written next.
    bool Restart() override {
        if (pa_context_get_state(context_) != PA_CONTEXT_READY) return false;
        Disconnect();
        written_bytes_ = 0;
        heard_playing_ = false;
        if (!Connect(Clock::now() + kOpenTimeout)) return false;
        AskAgainIn(kAskWhileStartingUs);
        return true;
    }

  protected:
    void Wake() override { pa_mainloop_wakeup(loop_); }

    Ticks StreamWritten() const override {
        return std::chrono::microseconds(pa_bytes_to_usec(written_bytes_, &spec_));
    }

  private:
    bool Connect(Clock::time_point deadline) {
        stream_ = pa_stream_new(context_, "Background music", &spec_, nullptr);
        if (stream_ == nullptr) return false;
        pa_buffer_attr attr = {};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kBufferMs * 1000, &spec_));
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(kRefillMs * 1000, &spec_));
        attr.fragsize = static_cast<std::uint32_t>(-1);
        return pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr,
                                          nullptr) == 0 &&
               IterateUntil(deadline, [this] { return StreamSettled(); }) &&
               pa_stream_get_state(stream_) == PA_STREAM_READY;
    }

    void Disconnect() {
        if (stream_ == nullptr) return;
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }

    void AskAgainIn(pa_usec_t us) {
        timeval at = {};
        pa_timeval_add(pa_gettimeofday(&at), us);
        pa_mainloop_get_api(loop_)->time_restart(ask_timer_, &at);
    }

    // Asks the server what it has played; the answer comes to OnTiming.
    static void OnAskTimer(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
        auto* output = static_cast<PulseOutput*>(self);
        if (output->Healthy()) {
            if (pa_operation* op =
                    pa_stream_update_timing_info(output->stream_, &PulseOutput::OnTiming, self)) {
                pa_operation_unref(op);
            }
        }
        output->AskAgainIn(output->heard_playing_ ? kAskWhilePlayingUs : kAskWhileStartingUs);
    }

    static void OnTiming(pa_stream* stream, int success, void* self) {
        auto* output = static_cast<PulseOutput*>(self);
        if (stream != output->stream_) return;  // a stream given up since it was asked
        pa_usec_t heard = 0;
        const pa_timing_info* timing = pa_stream_get_timing_info(stream);
        // What has been played, the server's and the sound card's latency taken off.
        if (!success || timing == nullptr || pa_stream_get_time(stream, &heard) != 0) return;
        output->heard_playing_ = timing->playing != 0;
        output->ReportHeard(std::chrono::microseconds(heard), half::Now(), output->heard_playing_);
    }

    bool ContextSettled() const {
        const pa_context_state_t s = pa_context_get_state(context_);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    }

    bool StreamSettled() const {
        const pa_stream_state_t s = pa_stream_get_state(stream_);
        return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s) ||
               !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
    }

    // False once the server has gone away or dropped the stream.
    bool Healthy() const {
        return stream_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY &&
               pa_stream_get_state(stream_) == PA_STREAM_READY;
    }

    // Runs the loop until `done`; false at the deadline, on an error, or once interrupted.
    template <typename Done>
    bool IterateUntil(Clock::time_point deadline, Done done) {
        while (!done()) {
            if (interrupted()) return false;
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                timed_out_ = true;
                return false;
            }
            if (pa_mainloop_prepare(loop_, static_cast<int>(left.count())) < 0 ||
                pa_mainloop_poll(loop_) < 0 || pa_mainloop_dispatch(loop_) < 0) {
                return false;
            }
        }
        return true;
    }

    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_sample_spec spec_ = {};
    pa_time_event* ask_timer_ = nullptr;
    std::uint64_t written_bytes_ = 0;
    bool heard_playing_ = false;
    bool timed_out_ = false;
};

}  // namespace

std::unique_ptr<Output> OpenPulseOutput(const PcmFormat& format, bool& stop) {
    auto output = std::make_unique<PulseOutput>();
    if (!output->Open(format)) {
        stop = output->silent();
        return nullptr;
    }
    return output;
}

}  // namespace platform::audio
