#include "playback.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <vector>

#include "audio_output.h"
#include "c_library.h"
#include "heard_clock.h"
#include "platform_half.h"

namespace platform::audio {
namespace {

// Audio decoded per refill: few wake-ups, and the first piece reaches the output quickly.
constexpr long kPieceMs = 250;
// How long the start waits for the output to open, so that music and pictures begin together.
// A server answers in a few milliseconds (ALSA through PulseAudio in under 30); one that takes
// longer is not waited for, and the music joins the pictures when it can.
constexpr auto kOpenWait = std::chrono::milliseconds(50);
// How long a stop waits for the thread. A thread that is told to stop returns in moments unless
// it is inside a sound server that does not answer; the process does not wait for that.
constexpr auto kStopWait = std::chrono::milliseconds(200);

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

// Everything the playing thread uses. It lives as long as the Playback or the thread, whichever
// is the longer.
struct Playback::Player {
    Player(int fd, std::unique_ptr<Mp3Decoder> d) : fd(fd), decoder(std::move(d)) {
        const PcmFormat& format = decoder->format();
        buffer.resize(static_cast<std::size_t>(format.rate * kPieceMs / 1000) * FrameBytes(format));
    }
    ~Player() {
        output.reset();
        decoder.reset();
        close(fd);
    }

    void Run();
    // The output, opened on first use; null when there is none or the playing is stopping.
    Output* OpenedOutput();
    // Where the track is to go on from, if it is; takes the request.
    std::optional<FrameTimeline::Ticks> TakeBring();
    bool BringPending();
    // While paused, holds the thread; false when it is to stop.
    bool WaitWhilePaused();

    int fd;
    std::unique_ptr<Mp3Decoder> decoder;
    std::mutex mutex;  // guards what follows between the two threads
    std::unique_ptr<Output> output;
    bool stopping = false;
    bool open_settled = false;  // the output has opened, or failed to
    bool ended = true;          // the thread has ended
    std::optional<FrameTimeline::Ticks> bring_to;
    // Paused: the output holds nothing, and the track is to go on from `paused_at`.
    bool paused = false;
    FrameTimeline::Ticks paused_at{};
    std::condition_variable changed;  // the open settled, or the thread ended
    HeardClock heard;
    std::vector<unsigned char> buffer;
};

Playback::Playback(int fd, std::unique_ptr<Mp3Decoder> decoder)
    : player_(std::make_shared<Player>(fd, std::move(decoder))) {}

Playback::~Playback() {
    Stop();
    if (abandoned_) return;
    {
        std::lock_guard lock(player_->mutex);
        if (player_->output == nullptr) return;
    }
    // The output is closed on the player's thread too: a sound server that does not answer a
    // closing stream holds up nobody.
    Launch([](Player& player) {
        std::unique_ptr<Output> closing;
        std::lock_guard lock(player.mutex);
        closing = std::move(player.output);
    });
    Stop();
}

void Playback::Launch(void (*body)(Player&)) {
    player_->ended = false;
    thread_ = StartWithSignalsBlocked([player = player_, body] {
        body(*player);
        std::lock_guard lock(player->mutex);
        player->ended = true;
        player->changed.notify_all();
    });
}

void Playback::Start(FrameTimeline::Ticks from) {
    Stop();
    if (abandoned_ || !player_->decoder->SeekTo(FrameTimeline::Ticks::zero())) return;
    Player& player = *player_;
    player.heard.Begin(half::Now());
    {
        std::lock_guard lock(player.mutex);
        player.stopping = false;
        player.bring_to.reset();
        player.paused = false;
        player.open_settled = player.output != nullptr;
        if (player.output != nullptr) {
            player.output->Resume();
            player.heard.Opened();
        }
        if (from > FrameTimeline::Ticks::zero()) Bring(from);
    }
    Launch([](Player& p) { p.Run(); });
    std::unique_lock lock(player.mutex);
    player.changed.wait_for(lock, kOpenWait, [&] { return player.open_settled; });
}

void Playback::Wait() {
    if (thread_.joinable()) thread_.join();
}

void Playback::Stop() {
    if (!thread_.joinable()) return;
    Player& player = *player_;
    std::unique_lock lock(player.mutex);
    player.stopping = true;
    player.changed.notify_all();
    if (player.output != nullptr) player.output->Interrupt();
    if (player.changed.wait_for(lock, kStopWait, [&] { return player.ended; })) {
        lock.unlock();
        thread_.join();
        return;
    }
    // Stuck in the sound output: it keeps the player, and nothing here touches it again.
    lock.unlock();
    thread_.detach();
    abandoned_ = true;
}

void Playback::BringTo(FrameTimeline::Ticks position) {
    if (abandoned_) return;
    {
        std::lock_guard lock(player_->mutex);
        if (player_->stopping) return;
        if (!player_->ended) {
            player_->paused = false;
            Bring(position);
            return;
        }
    }
    // The track has played to its end: it plays again, from there.
    Start(position);
}

void Playback::Pause() {
    if (abandoned_) return;
    Player& player = *player_;
    std::lock_guard lock(player.mutex);
    if (player.ended || player.stopping || player.paused) return;
    player.paused = true;
    player.paused_at = player.heard.Where(half::Now());
    Bring(player.paused_at);
}

void Playback::Resume() {
    if (abandoned_) return;
    Player& player = *player_;
    std::lock_guard lock(player.mutex);
    if (player.ended || player.stopping || !player.paused) return;
    player.paused = false;
    // The track's time starts again now, from where it stood.
    player.heard.Seek(player.paused_at, half::Now());
    player.changed.notify_all();
}

void Playback::Bring(FrameTimeline::Ticks position) {
    Player& player = *player_;
    player.bring_to = position;
    player.heard.Seek(position, half::Now());
    player.changed.notify_all();
    if (player.output != nullptr) player.output->Interrupt();
}

FrameTimeline::Music Playback::Heard(FrameTimeline::Ticks now) const {
    return abandoned_ ? FrameTimeline::Music{} : player_->heard.At(now);
}

Output* Playback::Player::OpenedOutput() {
    {
        std::lock_guard lock(mutex);
        if (stopping) return nullptr;
        if (output != nullptr) return output.get();
    }
    std::unique_ptr<Output> opened = OpenOutput(decoder->format());
    std::lock_guard lock(mutex);
    if (opened != nullptr && !stopping) heard.Opened();
    open_settled = true;
    changed.notify_all();
    if (stopping) return nullptr;
    output = std::move(opened);
    return output.get();
}

std::optional<FrameTimeline::Ticks> Playback::Player::TakeBring() {
    std::lock_guard lock(mutex);
    if (stopping || !bring_to) return std::nullopt;
    const std::optional<FrameTimeline::Ticks> to = bring_to;
    bring_to.reset();
    output->Resume();
    return to;
}

bool Playback::Player::WaitWhilePaused() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return !paused || stopping || bring_to; });
    return !stopping;
}

bool Playback::Player::BringPending() {
    std::lock_guard lock(mutex);
    return bring_to && !stopping;
}

void Playback::Player::Run() {
    c_library::NameThisThread("starshow-music");
    // However the playing ends, nothing more is heard.
    struct Ended {
        HeardClock& heard;
        ~Ended() { heard.End(); }
    } ended_guard{heard};
    Output* out = OpenedOutput();
    if (out == nullptr) return;  // no sound: the show runs silent
    out->Follow(&heard, FrameTimeline::Ticks::zero());
    for (;;) {
        if (const std::optional<FrameTimeline::Ticks> to = TakeBring()) {
            // What is queued goes, and the track goes on from there.
            if (!decoder->SeekTo(*to) || !out->Restart()) return;
            if (!WaitWhilePaused()) return;
            out->Follow(&heard, *to);
            std::lock_guard lock(mutex);
            if (!bring_to) heard.Rejoined();
            continue;
        }
        std::size_t room = std::min(out->AwaitRoom(), buffer.size());
        room -= room % FrameBytes(decoder->format());
        if (room == 0) {
            if (BringPending()) continue;
            return;  // stopped, or the output is gone
        }
        const std::size_t decoded = decoder->Read(buffer.data(), room);
        if (decoded == 0) {
            out->Finish();
            if (BringPending()) continue;
            return;
        }
        if (!out->Write(buffer.data(), decoded)) return;
    }
}

}  // namespace platform::audio
