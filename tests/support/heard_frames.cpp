/*
 * Measures how far a show's pictures and its music are apart by putting both on one steady clock.
 * A recorder process feeds samples to a reader thread, while the show's output is read, and its
 * frames timed, only during the calls that read it. Stopping the recording joins the thread, after
 * which the samples can be searched for clicks, each with a moment and a pitch. The two offset
 * functions then use the pitch to find the frame a click belongs to and compare the times.
 */
#include "heard_frames.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <utility>

#include "fixture_clicks.h"
#include "show_format.h"

namespace test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The command below names no rate or format, so parec delivers its defaults: 44100 samples a
// second, 16 bits, stereo.
constexpr int kRate = 44100;
// A click is a sample this loud after this long a quiet.
constexpr int kClickLevel = 3000;
// 4410 samples, a tenth of a second.
constexpr int kQuietBefore = kRate / 10;

// Starts a program with its output in a pipe and everything else on /dev/null. The caller owns
// both the returned process and `read_end`. With `new_group` the child leads its own process
// group, so that a signal to the negative pid reaches its children too.
pid_t SpawnPiped(const std::vector<std::string>& argv, const Options& options, int& read_end,
                 bool new_group) {
    int out[2];
    // Close-on-exec keeps these descriptors out of other programs started meanwhile; a stray write
    // end would hold back the end of the output. The copies dup2 makes do not inherit the flag.
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Prepared before the fork, because a lock that a recording thread holds at that moment would
    // stay locked in the child.
    std::vector<std::string> environment = Environment(options.env);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (new_group) setpgid(0, 0);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDERR_FILENO);
        dup2(out[1], STDOUT_FILENO);
        // _exit leaves without flushing the buffers copied from the parent, which would print
        // their text twice.
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
        Exec(argv, std::move(environment));
    }
    // While the parent kept its write end open, reading would never reach the end of the output.
    close(out[1]);
    read_end = out[0];
    return pid;
}

// How far ahead of `click` (ms; negative: behind) the pictures were, by the first frame shown at
// or after `marked`, the frame the click marks; none when no such frame came.
std::optional<double> OffsetOfMarkedFrame(const std::vector<TimedFrame>& frames,
                                          const HeardClick& click, int marked, double period_ms) {
    const auto shown = std::find_if(frames.begin(), frames.end(),
                                    [&](const TimedFrame& frame) { return frame.frame >= marked; });
    if (shown == frames.end()) return std::nullopt;
    // A later frame may stand in for a skipped one, so its extra periods are taken off. With a 40
    // ms period, marked frame 16 and frame 17 coming 60 ms after the click, the marked frame was
    // due 20 ms after it, and the result is -20.
    const double came_ms = std::chrono::duration<double, std::milli>(shown->at - click.at).count() -
                           (shown->frame - marked) * period_ms;
    return -came_ms;
}

}  // namespace

TimedSinkRecording::TimedSinkRecording(const SoundServer& server) {
    Options options;
    options.env = server.ClientEnvironment();
    pid_ = SpawnPiped({"parec", "--latency-msec=20", "-d", "null.monitor"}, options, fd_, false);
    reader_ = std::thread([this] { Read(); });
    // The recording starts once parec's stream is up.
    for (int i = 0; i < 500; ++i) {
        std::this_thread::sleep_for(10ms);
        // earliest_start_ falls below an hour once Read has had its first samples. After 500 waits
        // of 10 ms, about 5 seconds, the constructor goes on without them.
        if (earliest_start_ < std::chrono::hours(1)) break;
    }
}

TimedSinkRecording::~TimedSinkRecording() {
    // Also joins the reader thread; destroying a std::thread that is still joinable would end the
    // whole test program.
    if (pid_ > 0) StopAndFindClicks();
}

// Runs on the reader thread until the recorder's end of the pipe closes. It changes left_ without
// a lock, so nothing else may use the samples before the thread is joined.
void TimedSinkRecording::Read() {
    std::vector<char> buffer(8192);
    std::string partial;
    for (;;) {
        const ssize_t n = read(fd_, buffer.data(), buffer.size());
        const Clock::duration now = Clock::now() - origin_;
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        partial.append(buffer.data(), static_cast<std::size_t>(n));
        std::size_t at = 0;
        for (; at + 4 <= partial.size(); at += 4) {
            // Four bytes hold one sample for each of two channels, and only the first is kept, low
            // byte first: 0x34 0x12 becomes 0x1234. Without the unsigned casts a low byte of 0x80
            // or more would overwrite the high one with its sign.
            left_.push_back(
                static_cast<std::int16_t>(static_cast<unsigned char>(partial[at]) |
                                          (static_cast<unsigned char>(partial[at + 1]) << 8)));
        }
        // A read may end inside a sample; up to three bytes wait here for the next one.
        partial.erase(0, at);
        // A read returns what has just been played: the earliest start any read gives is the
        // moment of the first sample.
        const auto start = now - std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(double(left_.size()) / kRate));
        // If 4410 samples are in after 150 ms, the start was at 50 ms; a late read that suggests
        // 70 ms does not move it.
        earliest_start_ = std::min(earliest_start_, start);
    }
}

// Ending the recorder closes the pipe, which ends Read, so the join returns; only then may fd_ be
// closed and left_ be read. With pid_ at -1 a second call skips all this and just searches again.
std::vector<HeardClick> TimedSinkRecording::StopAndFindClicks() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        reader_.join();
        close(fd_);
    }
    std::vector<HeardClick> clicks;
    // Starts as if it had been quiet long enough, so a click on the very first sample counts.
    int quiet = kQuietBefore;
    for (std::size_t i = 0; i < left_.size(); ++i) {
        if (std::abs(left_[i]) < kClickLevel) {
            ++quiet;
            continue;
        }
        if (quiet >= kQuietBefore) {
            clicks.push_back({origin_ + earliest_start_ +
                                  std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(double(i) / kRate)),
                              Pitch(i)});
        }
        // Each loud sample restarts the count, so the short dips within a click's wave do not make
        // it several clicks.
        quiet = 0;
    }
    return clicks;
}

TimedShow::TimedShow(const std::vector<std::string>& argv, const Options& options) {
    pid_ = SpawnPiped(argv, options, fd_, true);
}

TimedShow::~TimedShow() {
    // After a successful Finish pid_ is -1, and -pid_ would name process 1; the condition keeps
    // the signals from going there.
    if (pid_ > 0) {
        kill(-pid_, SIGCONT);
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
}

// Returns true when the time is up and false when the output has ended or failed, which tells the
// callers to stop waiting.
bool TimedShow::ReadUntil(SteadyTime until) {
    char buffer[65536];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        // Less than a whole millisecond counts as nothing left, so poll is never given a negative
        // timeout, which would wait forever.
        if (left.count() <= 0) return true;
        pollfd p = {fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        // All frames completed by one read share this moment.
        const SteadyTime now = Clock::now();
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        pending_.append(buffer, static_cast<std::size_t>(n));
        // A form feed closes the frame before it. Text without a label before the form feed is
        // dropped and counts as no frame, since find then gives npos or a later place.
        for (std::size_t clear; (clear = pending_.find('\f')) != std::string::npos;) {
            // Each fixture frame says its number in its top row.
            const std::size_t label = pending_.find(" frame ");
            // The label " frame " is 7 characters long, so atoi starts right at the number.
            if (label < clear) frames_.push_back({now, std::atoi(pending_.c_str() + label + 7)});
            // A frame written without its clear runs into the next one.
            if (label < clear && pending_.find(" frame ", label + 1) < clear) ++run_together_;
            pending_.erase(0, clear + 1);
        }
    }
}

// `duration` counts from the first frame, not from the call: Read(3s) followed by Read(8s) reads
// for 5 more seconds. The first frame gets up to 30 seconds to come, looked for in steps of 10 ms.
void TimedShow::Read(std::chrono::milliseconds duration) {
    if (frames_.empty()) {
        const SteadyTime give_up = Clock::now() + 30s;
        while (frames_.empty() && Clock::now() < give_up) {
            if (!ReadUntil(std::min(give_up, Clock::now() + 10ms))) return;
        }
        if (frames_.empty()) return;
    }
    ReadUntil(frames_.front().at + duration);
}

// Nothing is read meanwhile, so output collects in the pipe, and frames waiting there get the time
// of the later read.
void TimedShow::Hold(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

void TimedShow::Stop(std::chrono::milliseconds duration) {
    kill(-pid_, SIGSTOP);
    std::this_thread::sleep_for(duration);
    kill(-pid_, SIGCONT);
}

// Only text after the last form feed is searched, since ReadUntil throws away what comes before
// one. It suits text that no further frame follows.
bool TimedShow::WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
    const SteadyTime give_up = Clock::now() + timeout;
    while (pending_.find(text) == std::string::npos && Clock::now() < give_up &&
           ReadUntil(std::min(give_up, Clock::now() + 20ms))) {
    }
    return pending_.find(text) != std::string::npos;
}

void TimedShow::Signal(int signal_number) {
    kill(-pid_, signal_number);
}

// Keeps reading so that a full pipe cannot hold the program up, then allows about 2 seconds (100
// waits of 20 ms) for it to exit. Returns the raw wait status, or -1 with pid_ kept, so that the
// destructor still kills the program.
int TimedShow::Finish(std::chrono::milliseconds timeout) {
    const SteadyTime give_up = Clock::now() + timeout;
    while (Clock::now() < give_up && ReadUntil(std::min(give_up, Clock::now() + 50ms))) {
    }
    int status = -1;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return status;
        }
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

int TimedSinkRecording::Pitch(std::size_t at) const {
    // The strongest of the fixture's pitches in the click's first 8 ms (Goertzel).
    const std::size_t end = std::min(left_.size(), at + kRate * 8 / 1000);
    int best = 0;
    double best_power = -1;
    for (int p = 0; p < fixture::kPitches; ++p) {
        const double w =
            2 * std::numbers::pi * (fixture::kClickBaseHz + fixture::kClickStepHz * p) / kRate;
        double s1 = 0;
        double s2 = 0;
        for (std::size_t i = at; i < end; ++i) {
            // Goertzel's recurrence needs just the last two values to give the power at one
            // frequency, without a full transform.
            const double s0 = left_[i] + 2 * std::cos(w) * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
        if (power > best_power) {
            best_power = power;
            best = p;
        }
    }
    return best;
}

// Recovers each click's number from its pitch, as the pitches repeat in order. This holds as long
// as fewer than a full round of clicks is missing between two heard ones.
std::vector<double> ClickOffsets(const std::vector<TimedFrame>& frames,
                                 const std::vector<HeardClick>& clicks, int every, SteadyTime from,
                                 SteadyTime until) {
    const double period_ms = show_format::kFrameSeconds * 1000;
    std::vector<double> offsets;
    int index = -1;
    for (const HeardClick& click : clicks) {
        // The next click of this pitch.
        index += 1 + ((click.pitch - (index + 1)) % fixture::kPitches + fixture::kPitches) %
                         fixture::kPitches;
        if (click.at < from || click.at >= until) continue;
        if (const auto offset = OffsetOfMarkedFrame(frames, click, index * every, period_ms)) {
            offsets.push_back(*offset);
        }
    }
    return offsets;
}

// For shows that jump, where counting clicks from the start no longer gives the right frame: the
// picture on the screen decides which round of pitches a click belongs to.
std::vector<double> ClickOffsetsSinceMove(const std::vector<TimedFrame>& frames,
                                          const std::vector<HeardClick>& clicks, int every,
                                          SteadyTime from, SteadyTime until) {
    const double period_ms = show_format::kFrameSeconds * 1000;
    const int cycle = every * fixture::kPitches;  // the frames between two clicks of one pitch
    std::vector<double> offsets;
    for (const HeardClick& click : clicks) {
        if (click.at < from || click.at >= until) continue;
        // The frame on the screen then, and the frame of the click's pitch nearest it.
        const auto after = std::find_if(frames.begin(), frames.end(), [&](const TimedFrame& frame) {
            return frame.at > click.at;
        });
        // No frame had been shown by then, so there is nothing to compare with; this also covers
        // an empty list.
        if (after == frames.begin()) continue;
        const int on_screen = std::prev(after)->frame;
        const int first = click.pitch * every;
        // With a cycle of 40, a first frame of 16 and frame 100 on the screen, 84 / 40 rounds to 2
        // and the marked frame is 96. The choice is right while sound and picture are less than
        // half a cycle apart.
        const int marked =
            first + static_cast<int>(std::lround(double(on_screen - first) / cycle)) * cycle;
        if (const auto offset = OffsetOfMarkedFrame(frames, click, marked, period_ms)) {
            offsets.push_back(*offset);
        }
    }
    return offsets;
}

}  // namespace test
