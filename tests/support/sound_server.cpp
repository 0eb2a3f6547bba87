/*
 * Runs a test's own PulseAudio server and records what its null sink plays, both as outside
 * processes steered by signals. A SoundServer comes first: a SinkRecording takes its client
 * environment from it and starts parec, whose output goes to a file. Stop ends parec, then turns
 * that file into samples. The server's pid comes from its pid file, so its end is probed with
 * signal 0, while parec is a direct child and is waited for.
 */
#include "sound_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "run.h"

extern char** environ;

namespace test {
namespace {

using namespace std::chrono_literals;

// Runs `argv` with `env` added to the environment and standard output going to `out` (or
// /dev/null); its pid.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& out = "/dev/null") {
    // The parent returns at once with the pid and leaves reaping to its caller. In the child, a
    // failed redirection leaves through _exit, which skips the exit handlers and stdio buffers
    // copied from the parent.
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid > 0) return pid;
    if (!freopen(out.c_str(), "w", stdout)) _exit(126);
    if (!freopen("/dev/null", "w", stderr)) _exit(126);
    Exec(argv, Environment(env));
}

int WaitForExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

SoundServer::SoundServer() {
    address_ = "unix:" + dir_ + "/xdg/pulse/native";
    const pid_t starter = Spawn({PRIVATE_PULSE, dir_}, {});
    const int status = WaitForExit(starter);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The pid is kept only once the socket exists too, so a constructed server has a socket for
    // clients.
    while (pid_ < 0 && std::chrono::steady_clock::now() < deadline) {
        std::ifstream pid_file(dir_ + "/xdg/pulse/pid");
        pid_t pid = -1;
        if (pid_file >> pid && std::filesystem::exists(dir_ + "/xdg/pulse/native")) pid_ = pid;
        if (pid_ < 0) std::this_thread::sleep_for(20ms);
    }
    if (pid_ < 0) {
        throw std::runtime_error("pulseaudio did not start (exit status " +
                                 std::to_string(ShellStatus(status)) + ")");
    }
}

SoundServer::~SoundServer() {
    if (pid_ > 0) {
        kill(pid_, SIGCONT);  // a stopped server does not end before it goes on
        kill(pid_, SIGTERM);
        // Up to 100 probes 20 ms apart give the server about two seconds to end before SIGKILL.
        for (int i = 0; i < 100 && kill(pid_, 0) == 0; ++i) std::this_thread::sleep_for(20ms);
        kill(pid_, SIGKILL);
    }
}

std::vector<std::string> SoundServer::ClientEnvironment() const {
    return {"PULSE_SERVER=" + address_, "HOME=" + dir_ + "/home"};
}

void SoundServer::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    for (int i = 0; i < 100 && kill(pid_, 0) == 0; ++i) std::this_thread::sleep_for(20ms);
    // Without a pid, later Stop, Continue and destructor calls send no signal, which could
    // otherwise reach a new process with the same number.
    pid_ = -1;
}

void SoundServer::Stop() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}

void SoundServer::Continue() {
    if (pid_ > 0) kill(pid_, SIGCONT);
}

SinkRecording::SinkRecording(const SoundServer& server) {
    // A short latency: what was played just before Stop is in the file.
    pid_ = Spawn({"parec", "--latency-msec=20", "-d", "null.monitor"}, server.ClientEnvironment(),
                 file_);
    // The recording starts once parec's stream is up; wait until bytes arrive.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::error_code ec;
    while (std::filesystem::file_size(file_, ec) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
}

SinkRecording::~SinkRecording() {
    if (pid_ > 0) Stop();
}

std::vector<std::int16_t> SinkRecording::Stop() {
    if (pid_ > 0) {
        kill(pid_, SIGCONT);  // a stopped server does not end before it goes on
        kill(pid_, SIGTERM);
        WaitForExit(pid_);
        pid_ = -1;
    }
    std::ifstream in(file_, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> left;
    // A stereo frame is 4 bytes, low byte first: 34 12 gives 0x1234, FF FF gives -1. The second
    // channel's two bytes are skipped, and an incomplete frame at the end is dropped.
    for (std::size_t i = 0; i + 4 <= raw.size(); i += 4) {
        left.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(raw[i]) |
                                                 (static_cast<unsigned char>(raw[i + 1]) << 8)));
    }
    return left;
}

}  // namespace test
