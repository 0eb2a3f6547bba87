/*
 * Runs a private PulseAudio daemon with a null sink, records what is played into that sink, and
 * measures the tone in the recording. The server must be up before a recording starts, because the
 * recorder connects through the server's client variable. Stopping the recording yields the left
 * channel's samples, from which the tone's frequency and length are worked out.
 */
#include "sound_server.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "run.h"

namespace windows {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

SoundServer::SoundServer() : dir_(test::MakeTempDir()) {
    const std::string home = dir_ + "/home";
    const std::string runtime = dir_ + "/xdg";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(runtime);
    // The XDG rules require that only the owner can access the runtime directory.
    chmod(runtime.c_str(), 0700);
    socket_ = runtime + "/pulse/native";
    // Its output goes to a file: a daemon holding our pipes would keep the test runner waiting.
    const std::string command =
        "HOME=" + home + " XDG_RUNTIME_DIR=" + runtime +
        " " PULSEAUDIO
        " --daemonize=yes --use-pid-file=yes --exit-idle-time=-1 -n"
        " --load='module-null-sink sink_name=null norewinds=1'"
        " --load='module-native-protocol-unix auth-anonymous=1' </dev/null >" +
        dir_ + "/server.log 2>&1";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("pulseaudio did not start: " + ReadFile(dir_ + "/server.log"));
    }
    pid_ = std::atoi(ReadFile(runtime + "/pulse/pid").c_str());
    // The daemon may return before its socket appears, so wait up to 100 * 50 ms = 5 s for it.
    for (int i = 0; i < 100 && !std::filesystem::exists(socket_); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (pid_ <= 0 || !std::filesystem::exists(socket_)) {
        throw std::runtime_error("pulseaudio has no socket: " + ReadFile(dir_ + "/server.log"));
    }
}

SoundServer::~SoundServer() {
    // The daemon has detached and is not our child, so waitpid cannot be used. Signal 0 only tests
    // whether the process still exists, for up to 2 s, before its directory is removed.
    if (pid_ > 0 && kill(pid_, SIGTERM) == 0) {
        for (int i = 0; i < 100 && kill(pid_, 0) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    std::filesystem::remove_all(dir_);
}

SinkRecording::SinkRecording(const SoundServer& server) : file_(test::MakeTempDir() + "/sink.raw") {
    // Built before the fork, and kept alive here because envp only points into these strings.
    const std::vector<std::string> env = test::Environment({server.ClientVariable()});
    pid_ = fork();
    if (pid_ == 0) {
        std::vector<char*> envp;
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (!freopen(file_.c_str(), "wb", stdout)) _exit(126);
        // A short latency, so that stopping loses at most a few milliseconds of sound.
        const char* argv[] = {PAREC, "--latency-msec=20", "-d", "null.monitor", nullptr};
        execve(PAREC, const_cast<char**>(argv), envp.data());
        // Reached only if execve fails. _exit leaves the test process's copied stdio buffers and
        // exit handlers alone.
        _exit(127);
    }
}

SinkRecording::~SinkRecording() {
    Stop();
    std::filesystem::remove_all(std::filesystem::path(file_).parent_path());
}

// Waits for parec to end, so that the file is complete before it is read. A second call skips the
// signal and reads the same file again, which lets the destructor call this too.
std::vector<std::int16_t> SinkRecording::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGINT);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string raw = ReadFile(file_);
    std::vector<std::int16_t> left;
    // A frame is four bytes, left then right, 16 bits each with the low byte first. Bytes 0x18
    // 0xFC give 0xFC18, which is -1000; an incomplete last frame is dropped.
    for (std::size_t i = 0; i + 4 <= raw.size(); i += 4) {
        const auto lo = static_cast<unsigned char>(raw[i]);
        const auto hi = static_cast<unsigned char>(raw[i + 1]);
        left.push_back(static_cast<std::int16_t>(lo | hi << 8));
    }
    return left;
}

Tone FindTone(const std::vector<std::int16_t>& samples, int sample_rate) {
    constexpr int kLoud = 2000;  // well above silence and dither, well below the tone
    std::size_t first = samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > kLoud) {
            if (first == samples.size()) first = i;
            last = i;
        }
    }
    // Holds for silence, empty input and a single loud sample, and so keeps the division below
    // from having zero seconds.
    if (first >= last) return {};
    int crossings = 0;
    for (std::size_t i = first + 1; i <= last; ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    }
    const double seconds = static_cast<double>(last - first) / sample_rate;
    // A wave crosses zero twice a cycle: 880 crossings in 1 s make 440 Hz.
    return {crossings / 2.0 / seconds, seconds};
}

}  // namespace windows
