// The show's pace in a terminal, whatever the sound server does: the first picture soon after
// the start, and a picture every 61.64 ms from there on, with no hurry at the start to make up
// for the time the music took to start. Loose bounds; bench/run measures the figures.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "run.h"
#include "show_expectations.h"
#include "show_format.h"
#include "sound_server.h"
#include "temp_folder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 100;
constexpr double kPeriodMs = show_format::kFrameSeconds * 1000;

// A sound server that takes connections and never answers: a socket nobody accepts on.
class SilentServer {
  public:
    explicit SilentServer(const std::string& path) : path_(path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(fd_, 16) != 0) {
            throw std::runtime_error("cannot listen on " + path);
        }
    }
    ~SilentServer() {
        close(fd_);
        unlink(path_.c_str());
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

  private:
    std::string path_;
    int fd_ = -1;
};

enum class Sound { kNone, kWorkingServer, kSilentServer };

struct Case {
    const char* name;
    Sound sound;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Pace : public testing::TestWithParam<Case> {};

TEST_P(Pace, FirstPictureSoonThenOneEveryPeriod) {
    SKIP_IF_MISSING(test::MissingPseudoTerminal());
    const test::TempFolder dir_folder;
    const std::string& dir = dir_folder.path();
    const test::TempFolder config_folder;
    const std::string& config = config_folder.path();
    const std::string alsa = config + "/alsa.conf";
    std::optional<test::SoundServer> server;
    std::optional<SilentServer> silent;
    std::vector<std::string> env = {"ALSA_CONFIG_PATH=" + alsa};
    switch (GetParam().sound) {
        case Sound::kNone:
            env.push_back("PULSE_SERVER=unix:" + config + "/no-server");
            std::ofstream(alsa) << "";
            break;
        case Sound::kWorkingServer:
            server.emplace();
            env.push_back("PULSE_SERVER=" + server->address());
            env.push_back(server->HomeSetting());
            std::ofstream(alsa) << "";
            break;
        case Sound::kSilentServer:
            // ALSA's default device goes to the same server, as Debian's plugin routes it.
            silent.emplace(config + "/silent");
            env.push_back("PULSE_SERVER=unix:" + config + "/silent");
            std::ofstream(alsa) << "pcm.!default { type pulse server \"unix:" << config
                                << "/silent\" }\n";
            break;
    }

    const Clock::time_point start = Clock::now();
    test::PtySession session(PACE_PROGRAM, {{}, dir, env}, 80, 30);
    const std::string end_of_picture = "\x1b[?2026l";
    std::vector<Clock::time_point> shown;
    size_t from = 0;
    while (static_cast<int>(shown.size()) < kFrames) {
        // Every picture that has arrived by now.
        if (!session.WaitFor(end_of_picture, shown.empty() ? 1s : 500ms, from)) break;
        const Clock::time_point now = Clock::now();
        for (size_t at; static_cast<int>(shown.size()) < kFrames &&
                        (at = session.output().find(end_of_picture, from)) != std::string::npos;) {
            shown.push_back(now);
            from = at + end_of_picture.size();
        }
    }
    ASSERT_EQ(static_cast<int>(shown.size()), kFrames) << "the pictures stopped coming";

    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    EXPECT_LT(ms(shown[0] - start), 300) << "the first picture came late";
    const double mean = ms(shown.back() - shown.front()) / (kFrames - 1);
    EXPECT_NEAR(mean, kPeriodMs, kPeriodMs * 0.05) << "mean frame period";
    // No rush at the start to catch up with a timeline that began before the pictures.
    EXPECT_GT(ms(shown[10] - shown[0]), 10 * kPeriodMs * 0.85) << "the first pictures hurried";

    ASSERT_TRUE(session.WaitFor(test::kPausePrompt, 5s));
    int status = -1;
    for (int i = 0; i < 20 && status == -1; ++i) {
        session.Type("x");
        status = session.Finish(250ms);
    }
    EXPECT_EQ(test::ShellStatus(status), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the program left files behind";
}

INSTANTIATE_TEST_SUITE_P(SoundServers, Pace,
                         testing::Values(Case{"NoServer", Sound::kNone},
                                         Case{"WorkingServer", Sound::kWorkingServer},
                                         Case{"ServerThatNeverAnswers", Sound::kSilentServer}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
