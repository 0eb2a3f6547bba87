// show_tempo PROGRAM [--seconds N] [--json FILE] [-- ARGS...]
// Plays a built show in an 80x30 pseudo-terminal and measures it as a viewer would: when each
// frame reaches the terminal, how far the pictures drift from the show's tempo, what the
// program costs in CPU and memory, and how soon the first frame appears.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kTargetPeriodMs = 219000.0 / 3553.0;  // 61.64 ms: the music over the frames
constexpr int kShowFrames = 3553;
// Each frame is one synchronized update.
constexpr char kFrameBegin[] = "\x1b[?2026h";
constexpr char kFrameEnd[] = "\x1b[?2026l";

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

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: show_tempo PROGRAM [--seconds N] [--json FILE] [-- ARGS]\n");
        return 2;
    }
    double seconds = 60;
    std::string json;
    std::vector<char*> child_argv{argv[1]};
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--json" && i + 1 < argc) {
            json = argv[++i];
        } else if (a == "--") {
            for (++i; i < argc; ++i) child_argv.push_back(argv[i]);
        }
    }
    child_argv.push_back(nullptr);

    winsize size = {};
    size.ws_col = 80;
    size.ws_row = 30;
    int master = -1;
    const Clock::time_point exec_time = Clock::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        execvp(child_argv[0], child_argv.data());
        _exit(127);
    }

    std::vector<Clock::time_point> frames;
    std::string tail;
    long bytes = 0;
    long bytes_at_first_frame = 0;
    long peak_anon_kib = 0;
    bool prompted = false;
    const Clock::time_point stop_at = exec_time + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(seconds));
    Clock::time_point last_sample = exec_time;
    for (;;) {
        pollfd fd = {master, POLLIN, 0};
        if (poll(&fd, 1, 50) > 0) {
            char buf[65536];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            const Clock::time_point now = Clock::now();
            bytes += n;
            tail.append(buf, static_cast<size_t>(n));
            for (;;) {
                const size_t begin = tail.find(kFrameBegin);
                const size_t end = begin == std::string::npos ? begin : tail.find(kFrameEnd, begin);
                if (end == std::string::npos) break;
                frames.push_back(now);
                if (frames.size() == 1) bytes_at_first_frame = bytes;
                tail.erase(0, end + sizeof kFrameEnd - 1);
            }
            if (!prompted && tail.find("Press any key") != std::string::npos) {
                prompted = true;
                if (write(master, "x", 1) < 0) break;
            }
            if (tail.find(kFrameBegin) == std::string::npos && tail.size() > 64) {
                tail.erase(0, tail.size() - 64);
            }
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
    rusage usage = {};
    wait4(pid, &status, 0, &usage);
    close(master);

    // The closing message is the last update; the frames are the ones before it.
    if (prompted && !frames.empty()) frames.pop_back();
    if (frames.size() < 3) {
        std::fprintf(stderr, "show_tempo: too few frames seen (%zu)\n", frames.size());
        return 1;
    }
    std::vector<double> periods;
    for (size_t i = 1; i < frames.size(); ++i) {
        periods.push_back(
            std::chrono::duration<double, std::milli>(frames[i] - frames[i - 1]).count());
    }
    const double mean = std::accumulate(periods.begin(), periods.end(), 0.0) / periods.size();
    const double span_ms =
        std::chrono::duration<double, std::milli>(frames.back() - frames.front()).count();
    const double drift_s = (mean - kTargetPeriodMs) * (kShowFrames - 1) / 1000.0;
    const double cpu_s = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 +
                         usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    const double run_s = std::chrono::duration<double>(Clock::now() - exec_time).count();
    const double first_ms =
        std::chrono::duration<double, std::milli>(frames.front() - exec_time).count();
    const double bytes_per_frame =
        static_cast<double>(bytes - bytes_at_first_frame) / (frames.size() - 1);

    std::printf("frames seen                 %zu over %.1f s\n", frames.size(), span_ms / 1000);
    std::printf("mean frame period           %.3f ms (target %.3f ms, %+.2f %%)\n", mean,
                kTargetPeriodMs, (mean / kTargetPeriodMs - 1) * 100);
    std::printf("period p50 / p99            %.3f / %.3f ms\n", Percentile(periods, 0.5),
                Percentile(periods, 0.99));
    std::printf("drift over the whole show   %+.3f s (projected over %d frames)\n", drift_s,
                kShowFrames);
    std::printf("CPU time                    %.3f s (%.3f ms a frame, %.2f %% of one core)\n",
                cpu_s, cpu_s * 1000 / frames.size(), cpu_s / run_s * 100);
    std::printf("peak resident / anonymous   %ld / %ld KiB\n", usage.ru_maxrss, peak_anon_kib);
    std::printf("exec to first frame         %.1f ms\n", first_ms);
    std::printf("bytes to the terminal       %.0f a frame\n", bytes_per_frame);
    if (!json.empty()) {
        std::ofstream out(json);
        out << "{\"frames\": " << frames.size() << ", \"mean_period_ms\": " << mean
            << ", \"p50_ms\": " << Percentile(periods, 0.5)
            << ", \"p99_ms\": " << Percentile(periods, 0.99) << ", \"drift_s\": " << drift_s
            << ", \"cpu_ms_per_frame\": " << cpu_s * 1000 / frames.size()
            << ", \"cpu_share_percent\": " << cpu_s / run_s * 100
            << ", \"peak_rss_kib\": " << usage.ru_maxrss << ", \"peak_anon_kib\": " << peak_anon_kib
            << ", \"first_frame_ms\": " << first_ms << ", \"bytes_per_frame\": " << bytes_per_frame
            << "}\n";
    }
    return 0;
}
