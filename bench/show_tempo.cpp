// show_tempo PROGRAM FRAMES_TEXT [--piped] [--seconds N] [--json FILE] [-- ARGS...]
// Plays a built show in an 80x30 pseudo-terminal (or, with --piped, with its output into a
// pipe) and measures it as a viewer would: when each frame arrives, how far the pictures drift
// from the show's tempo, what the program and every process it starts cost in CPU and memory,
// how soon the first frame appears, and how many processes the program starts. A frame that
// looks like the one before it changes nothing on the screen, so frames are told apart by their
// pictures, matched against the frames text the program embeds.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "screen.h"
#include "session_processes.h"
#include "show_format.h"

namespace {

using Clock = std::chrono::steady_clock;

using namespace show_format;

constexpr double kTargetPeriodMs = kFrameSeconds * 1000.0;
constexpr int kShowFrames = kPeriodFrames;

// The frames' pictures, without their line ends, in order.
std::vector<std::string> ReadPictures(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> pictures;
    for (size_t at = 0; at + kFrameBytes <= text.size(); at += kFrameBytes) {
        std::string picture;
        for (size_t row = 0; row < kRows; ++row)
            picture.append(text, at + row * kLineBytes, kColumns);
        pictures.push_back(picture);
    }
    return pictures;
}

// The printed characters of terminal output: control sequences and line ends left out.
class PrintedText {
  public:
    void Feed(std::string_view bytes) {
        for (char ch : bytes) {
            if (in_sequence_) {
                if (ch != '[' && ch >= 0x40 && ch <= 0x7E) in_sequence_ = false;
            } else if (ch == '\x1b') {
                in_sequence_ = true;
            } else if (ch != '\r' && ch != '\n') {
                text_ += ch;
            }
        }
    }
    // Finds `picture` in what was printed since the last find; consumes up to its end.
    bool Take(const std::string& picture) {
        const size_t at = text_.find(picture);
        if (at == std::string::npos) {
            if (text_.size() > 8 * picture.size()) text_.erase(0, text_.size() - picture.size());
            return false;
        }
        text_.erase(0, at + picture.size());
        return true;
    }

  private:
    std::string text_;
    bool in_sequence_ = false;
};

long AnonymousKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "RssAnon:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

// A steady-clock time as seconds since the epoch, to line up with other recordings.
double UnixSeconds(Clock::time_point at) {
    const auto wall = std::chrono::system_clock::now();
    const auto steady = Clock::now();
    return std::chrono::duration<double>(wall.time_since_epoch()).count() -
           std::chrono::duration<double>(steady - at).count();
}

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: show_tempo PROGRAM FRAMES_TEXT [--piped] [--seconds N] [--json FILE] "
                     "[-- ARGS]\n");
        return 2;
    }
    const std::vector<std::string> pictures = ReadPictures(argv[2]);
    std::unordered_map<std::string, std::vector<long>> frames_of_picture;
    for (size_t i = 0; i < pictures.size(); ++i) {
        frames_of_picture[pictures[i]].push_back(static_cast<long>(i));
    }
    double seconds = 60;
    bool piped = false;
    std::string json;
    std::vector<char*> child_argv{argv[1]};
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--piped") {
            piped = true;
        } else if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--json" && i + 1 < argc) {
            json = argv[++i];
        } else if (a == "--") {
            for (++i; i < argc; ++i) child_argv.push_back(argv[i]);
        }
    }
    child_argv.push_back(nullptr);

    // The processes the program starts are orphaned when their parent goes before them (Wine
    // starts each one that way): they come to this process, which reaps them and counts their
    // CPU time with the program's.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    winsize size = {};
    size.ws_col = kColumns;
    size.ws_row = kRows;
    int master = -1;
    const Clock::time_point exec_time = Clock::now();
    pid_t pid = -1;
    if (piped) {
        int out[2];
        if (pipe(out) != 0) return 1;
        pid = fork();
        if (pid == 0) {
            setsid();
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDIN_FILENO);
            dup2(null, STDERR_FILENO);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execvp(child_argv[0], child_argv.data());
            _exit(127);
        }
        close(out[1]);
        master = out[0];
    } else {
        pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid == 0) {
            execvp(child_argv[0], child_argv.data());
            _exit(127);
        }
    }
    test::SessionProcesses started(pid);

    struct Seen {
        Clock::time_point at;
        long frame;
        long bytes_before;
    };
    std::vector<Seen> seen;
    test::Screen screen(kColumns, kRows);
    PrintedText printed;
    std::string tail;
    long bytes = 0;
    long peak_anon_kib = 0;
    bool prompted = false;
    const Clock::time_point stop_at = exec_time + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(seconds));
    Clock::time_point last_sample = exec_time;
    Clock::time_point last_read = exec_time;
    bool painting = false;  // bytes of a repaint fed since the last one began
    for (;;) {
        pollfd fd = {master, POLLIN, 0};
        if (poll(&fd, 1, 50) > 0) {
            char buf[65536];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            const Clock::time_point now = Clock::now();
            auto match = [&](const std::vector<std::string>& rows, Clock::time_point at) {
                std::string picture;
                for (const std::string& row : rows) picture += row;
                const auto found = frames_of_picture.find(picture);
                if (found == frames_of_picture.end()) return;
                const long after = seen.empty() ? -1 : seen.back().frame;
                for (long index : found->second) {
                    if (index > after) {
                        seen.push_back({at, index, bytes});
                        return;
                    }
                }
            };
            const std::string_view chunk(buf, static_cast<size_t>(n));
            // In a terminal, a program that paints only what changed in synchronized updates is
            // read update by update; a console that repaints from the top without them (Wine's)
            // by the screen as each repaint is complete, that is, when the next one begins. A
            // plain stream is read by finding each frame in turn in what it printed.
            if (piped) {
                printed.Feed(chunk);
                for (long next = seen.empty() ? 0 : seen.back().frame + 1;
                     next < static_cast<long>(pictures.size()) && printed.Take(pictures[next]);
                     ++next) {
                    seen.push_back({now, next, bytes});
                }
            } else {
                const size_t updates_before = screen.updates().size();
                std::string_view rest = chunk;
                for (size_t home;
                     (home = rest.find("\x1b[H", painting ? 0 : 1)) != std::string_view::npos;) {
                    screen.Feed(rest.substr(0, home));
                    // The repaint that ends here arrived with this read, or with the last one.
                    const Clock::time_point painted = rest.data() + home == buf ? last_read : now;
                    rest.remove_prefix(home);
                    painting = false;
                    if (screen.updates().empty()) {
                        std::vector<std::string> rows;
                        for (int r = 0; r < kRows; ++r) rows.push_back(screen.Row(r));
                        match(rows, painted);
                    }
                }
                screen.Feed(rest);
                painting = !rest.empty();
                for (size_t u = updates_before; u < screen.updates().size(); ++u) {
                    match(screen.updates()[u], now);
                }
            }
            last_read = now;
            bytes += n;
            tail.append(buf, static_cast<size_t>(n));
            if (!prompted && tail.find("Press any key") != std::string::npos) {
                prompted = true;
                if (!piped && write(master, "x", 1) < 0) break;
            }
            if (tail.size() > 64) tail.erase(0, tail.size() - 64);
        }
        const Clock::time_point now = Clock::now();
        if (now - last_sample > std::chrono::milliseconds(200)) {
            peak_anon_kib = std::max(peak_anon_kib, AnonymousKiB(pid));
            last_sample = now;
        }
        if (now > stop_at) {
            kill(pid, SIGTERM);
            break;
        }
    }
    int status = 0;
    rusage peak = {};
    wait4(pid, &status, 0, &peak);
    close(master);
    // The processes the program left behind end with it (Wine's console a moment later).
    for (int i = 0; i < 100 && waitpid(-1, nullptr, WNOHANG) >= 0; ++i) usleep(20000);
    rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const size_t processes = started.Stop().size();

    if (seen.size() < 3) {
        std::fprintf(stderr, "show_tempo: too few frames seen (%zu)\n", seen.size());
        return 1;
    }
    // Periods between pictures that changed the screen, shared out over the frames between.
    std::vector<double> periods;
    for (size_t i = 1; i < seen.size(); ++i) {
        const double ms =
            std::chrono::duration<double, std::milli>(seen[i].at - seen[i - 1].at).count();
        const long frames_between = seen[i].frame - seen[i - 1].frame;
        for (long k = 0; k < frames_between; ++k) periods.push_back(ms / frames_between);
    }
    const double span_ms =
        std::chrono::duration<double, std::milli>(seen.back().at - seen.front().at).count();
    const long frame_span = seen.back().frame - seen.front().frame;
    const double mean = span_ms / frame_span;
    const double drift_s = (mean - kTargetPeriodMs) * (kShowFrames - 1) / 1000.0;
    const double cpu_s = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 +
                         usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    const double run_s = std::chrono::duration<double>(Clock::now() - exec_time).count();
    const double first_ms =
        std::chrono::duration<double, std::milli>(seen.front().at - exec_time).count();
    const double bytes_per_frame =
        static_cast<double>(seen.back().bytes_before - seen.front().bytes_before) / frame_span;

    std::printf("frames played               %ld over %.1f s\n", frame_span + 1, span_ms / 1000);
    std::printf("mean frame period           %.3f ms (target %.3f ms, %+.2f %%)\n", mean,
                kTargetPeriodMs, (mean / kTargetPeriodMs - 1) * 100);
    std::printf("period p50 / p99            %.3f / %.3f ms\n", Percentile(periods, 0.5),
                Percentile(periods, 0.99));
    std::printf("drift over the whole show   %+.3f s (projected over %d frames)\n", drift_s,
                kShowFrames);
    std::printf("CPU time                    %.3f s (%.3f ms a frame, %.2f %% of one core)\n",
                cpu_s, cpu_s * 1000 / (frame_span + 1), cpu_s / run_s * 100);
    std::printf("peak resident / anonymous   %ld / %ld KiB\n", peak.ru_maxrss, peak_anon_kib);
    std::printf("exec to first frame         %.1f ms\n", first_ms);
    std::printf("bytes to the terminal       %.0f a frame\n", bytes_per_frame);
    std::printf("processes started           %zu\n", processes);
    if (!json.empty()) {
        std::ofstream out(json);
        out.precision(15);
        out << "{\"frames\": " << frame_span + 1 << ", \"mean_period_ms\": " << mean
            << ", \"p50_ms\": " << Percentile(periods, 0.5)
            << ", \"p99_ms\": " << Percentile(periods, 0.99) << ", \"drift_s\": " << drift_s
            << ", \"cpu_ms_per_frame\": " << cpu_s * 1000 / (frame_span + 1)
            << ", \"cpu_share_percent\": " << cpu_s / run_s * 100
            << ", \"peak_rss_kib\": " << peak.ru_maxrss << ", \"peak_anon_kib\": " << peak_anon_kib
            << ", \"first_frame_ms\": " << first_ms << ", \"bytes_per_frame\": " << bytes_per_frame
            << ", \"processes\": " << processes
            << ", \"first_frame_unix_s\": " << UnixSeconds(seen.front().at)
            << ", \"last_frame\": " << seen.back().frame
            << ", \"last_frame_unix_s\": " << UnixSeconds(seen.back().at) << "}\n";
    }
    return 0;
}
