#include "playback.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>

#include "c_library.h"
#include "frame_clock.h"

namespace platform::audio {
namespace {

// Audio decoded per refill: few wake-ups, and the first piece reaches the output quickly.
constexpr long kPieceMs = 250;
// How long the start waits for the output to open, so that music and pictures begin together.
// A server answers in a few milliseconds (ALSA through PulseAudio in under 30); one that takes
// longer is not waited for, and the music joins the pictures when it can.
constexpr auto kOpenWait = std::chrono::milliseconds(50);

// Starts `body` on a new thread that never receives the process's signals: Ctrl-C, a resize
// or a closed pipe land on the main thread, whose handlers restore the terminal.
std::thread StartWithSignalsBlocked(std::function<void()> body) {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGWINCH, SIGALRM, SIGUSR1, SIGUSR2,
                  SIGCHLD}) {
        sigaddset(&blocked, s);
    }
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    std::thread thread(std::move(body));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
}

}  // namespace

Playback::Playback(int fd, std::unique_ptr<Mp3Decoder> decoder)
    : fd_(fd), decoder_(std::move(decoder)) {
    const PcmFormat& format = decoder_->format();
    buffer_.resize(static_cast<std::size_t>(format.rate * kPieceMs / 1000) * FrameBytes(format));
}

Playback::~Playback() {
    Stop();
    output_.reset();
    decoder_.reset();
    close(fd_);
}

void Playback::Start() {
    Stop();
    if (!decoder_->Rewind()) return;
    heard_.Begin(frame_clock::Now());
    {
        std::lock_guard lock(output_mutex_);
        stopping_ = false;
        open_settled_ = output_ != nullptr;
        if (output_ != nullptr) {
            output_->Resume();
            heard_.Opened();
        }
    }
    thread_ = StartWithSignalsBlocked([this] { Run(); });
    std::unique_lock lock(output_mutex_);
    open_settled_changed_.wait_for(lock, kOpenWait, [this] { return open_settled_; });
}

void Playback::Wait() {
    if (thread_.joinable()) thread_.join();
}

void Playback::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(output_mutex_);
        stopping_ = true;
        if (output_ != nullptr) output_->Interrupt();
    }
    thread_.join();
}

Output* Playback::OpenedOutput() {
    {
        std::lock_guard lock(output_mutex_);
        if (stopping_) return nullptr;
        if (output_ != nullptr) return output_.get();
    }
    std::unique_ptr<Output> opened = OpenOutput(decoder_->format());
    std::lock_guard lock(output_mutex_);
    if (opened != nullptr && !stopping_) heard_.Opened();
    open_settled_ = true;
    open_settled_changed_.notify_all();
    if (stopping_) return nullptr;
    output_ = std::move(opened);
    return output_.get();
}

void Playback::Run() {
    c_library::NameThisThread("starshow-music");
    // However the playing ends, nothing more is heard.
    struct Ended {
        HeardClock& heard;
        ~Ended() { heard.End(); }
    } ended{heard_};
    Output* output = OpenedOutput();
    if (output == nullptr) return;  // no sound: the show runs silent
    output->Follow(&heard_);
    for (;;) {
        std::size_t room = std::min(output->AwaitRoom(), buffer_.size());
        room -= room % FrameBytes(decoder_->format());
        if (room == 0) return;  // stopped, or the output is gone
        const std::size_t decoded = decoder_->Read(buffer_.data(), room);
        if (decoded == 0) break;
        if (!output->Write(buffer_.data(), decoded)) return;
    }
    output->Finish();
}

}  // namespace platform::audio
