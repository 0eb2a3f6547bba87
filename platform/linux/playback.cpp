#include "playback.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace platform::audio {
namespace {

// Audio decoded per refill: few wake-ups, and the first piece reaches the output quickly.
constexpr long kPieceMs = 250;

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

Playback::Playback(int fd, std::unique_ptr<Mp3Decoder> decoder, std::unique_ptr<Output> output)
    : fd_(fd), decoder_(std::move(decoder)), output_(std::move(output)) {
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
    output_->Resume();
    if (!decoder_->Rewind()) return;
    thread_ = StartWithSignalsBlocked([this] { Run(); });
}

void Playback::Wait() {
    if (thread_.joinable()) thread_.join();
}

void Playback::Stop() {
    if (!thread_.joinable()) return;
    output_->Interrupt();
    thread_.join();
}

void Playback::Run() {
    pthread_setname_np(pthread_self(), "starshow-music");
    for (;;) {
        std::size_t room = std::min(output_->AwaitRoom(), buffer_.size());
        room -= room % FrameBytes(decoder_->format());
        if (room == 0) return;  // stopped, or the output is gone
        const std::size_t decoded = decoder_->Read(buffer_.data(), room);
        if (decoded == 0) break;
        if (!output_->Write(buffer_.data(), decoded)) return;
    }
    output_->Finish();
}

}  // namespace platform::audio
