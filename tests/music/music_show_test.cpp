// The show with its music, end to end: the real program in a fresh folder, a private PulseAudio
// server with a null sink whose output is recorded, and the ways sound can be missing or fail.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>

#include "run.h"
#include "screen.h"
#include "show_expectations.h"
#include "show_format.h"
#include "sound_server.h"
#include "temp_folder.h"
#include "terminal_restored.h"
#include "tone_analysis.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The fixture's 40 frames.
constexpr double kShowSeconds = 40 * show_format::kFrameSeconds;

// How the program is to reach (or miss) the sound server.
enum class Route {
    kPulse,               // straight to the server
    kAlsaPulsePlugin,     // server unreachable for the client; ALSA's default device goes to it
    kAlsaFile,            // no server; ALSA's default device writes to a file, unpaced
    kNoAlsaDevice,        // no server, and ALSA knows no default device
    kAlsaPluginNoServer,  // no server; ALSA's default device routed to a server that is gone
};

// What should come out of the sink (or the ALSA file).
struct ToneExpected {
    enum Kind { kWholeShow, kSeconds, kNone, kUnchecked } kind;
    double min_seconds = 0;
    double max_seconds = 0;
};

struct Case {
    const char* name;
    const char* program;
    Route route;
    ToneExpected tone;
    bool kill_server_mid_show = false;
};

std::string WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
    return path;
}

std::vector<std::int16_t> LeftChannel(const std::string& raw_file) {
    std::ifstream in(raw_file, std::ios::binary);
    std::vector<std::int16_t> left;
    std::int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
    return left;
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class MusicShow : public testing::TestWithParam<Case> {};

TEST_P(MusicShow, PicturesRunAtPaceAndTheMusicIsHeardWhenItCanBe) {
    const Case& c = GetParam();
    test::SoundServer server;
    const test::TempFolder folder;
    const std::string& dir = folder.path();
    const test::TempFolder config_folder;
    const std::string& config_dir = config_folder.path();
    const std::string alsa_file = config_dir + "/alsa.raw";
    const std::string nowhere = "PULSE_SERVER=unix:" + config_dir + "/no-server";

    std::vector<std::string> env = {server.HomeSetting()};
    switch (c.route) {
        case Route::kPulse:
            env.push_back("PULSE_SERVER=" + server.address());
            env.push_back("ALSA_CONFIG_PATH=" + WriteFile(config_dir + "/alsa.conf", ""));
            break;
        case Route::kAlsaPulsePlugin:
            env.push_back(nowhere);
            env.push_back("ALSA_CONFIG_PATH=" + WriteFile(config_dir + "/alsa.conf",
                                                          "pcm.!default { type pulse server \"" +
                                                              server.address() + "\" }\n"));
            break;
        case Route::kAlsaFile:
            env.push_back(nowhere);
            env.push_back("ALSA_CONFIG_PATH=" +
                          WriteFile(config_dir + "/alsa.conf",
                                    "pcm.!default { type file slave.pcm { type null } file \"" +
                                        alsa_file + "\" format \"raw\" }\n"));
            break;
        case Route::kNoAlsaDevice:
            env.push_back(nowhere);
            env.push_back("ALSA_CONFIG_PATH=" + WriteFile(config_dir + "/alsa.conf", ""));
            break;
        case Route::kAlsaPluginNoServer:
            env.push_back(nowhere);
            env.push_back("ALSA_CONFIG_PATH=" +
                          WriteFile(config_dir + "/alsa.conf",
                                    "pcm.!default { type pulse server \"unix:" + config_dir +
                                        "/no-server\" }\n"));
            break;
    }

    test::SinkRecording recording(server);
    const Clock::time_point start = Clock::now();
    // The pause gets its key at once: the program ends right after the show, music or not.
    std::future<test::PipedResult> run = std::async(std::launch::async, [&] {
        return test::RunPiped(c.program, {{}, dir, env}, "x");
    });
    if (c.kill_server_mid_show) {
        std::this_thread::sleep_for(1s);
        server.Kill();
    }
    const test::PipedResult r = run.get();
    const double run_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::this_thread::sleep_for(200ms);
    const std::vector<std::int16_t> sink = recording.Stop();

    EXPECT_EQ(test::ShellStatus(r.status), 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, test::PipedShowOutput(40)) << "every picture, in order";
    // The show keeps its pace whatever happens to the music (a loose bound).
    EXPECT_GT(run_seconds, kShowSeconds - 0.1);
    EXPECT_LT(run_seconds, kShowSeconds + 1.5);
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the program left files behind";

    if (c.tone.kind != ToneExpected::kUnchecked) {
        const test::ToneSpan tone =
            test::FindTone(c.route == Route::kAlsaFile ? LeftChannel(alsa_file) : sink);
        switch (c.tone.kind) {
            case ToneExpected::kWholeShow:
                // From the moment it starts until the program has ended, without a break.
                EXPECT_GT(tone.seconds, run_seconds - 0.6);
                EXPECT_LT(tone.seconds, run_seconds + 0.1);
                EXPECT_EQ(tone.gaps, 0);
                break;
            case ToneExpected::kSeconds:
                EXPECT_GE(tone.seconds, c.tone.min_seconds);
                EXPECT_LE(tone.seconds, c.tone.max_seconds);
                break;
            case ToneExpected::kNone:
                EXPECT_EQ(tone.seconds, 0);
                break;
            case ToneExpected::kUnchecked:
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MusicShow,
    testing::Values(
        Case{"PulseAudio", MUSIC40_PROGRAM, Route::kPulse, {ToneExpected::kWholeShow}},
        Case{"AlsaThroughThePulsePlugin",
             MUSIC40_PROGRAM,
             Route::kAlsaPulsePlugin,
             {ToneExpected::kWholeShow}},
        // The null device takes the whole two-second track at once.
        Case{
            "AlsaToAFile", FIXTURE40_PROGRAM, Route::kAlsaFile, {ToneExpected::kSeconds, 1.9, 2.1}},
        Case{"NoSoundServerNoAlsaDevice",
             MUSIC40_PROGRAM,
             Route::kNoAlsaDevice,
             {ToneExpected::kNone}},
        Case{"NoSoundServerAlsaRoutedToIt",
             MUSIC40_PROGRAM,
             Route::kAlsaPluginNoServer,
             {ToneExpected::kNone}},
        // Half of the two-second track survives the cut.
        Case{"TruncatedTrack",
             TRUNCATED40_PROGRAM,
             Route::kPulse,
             {ToneExpected::kSeconds, 0.6, 1.3}},
        // A fifth of it is noise; the rest plays.
        Case{"GarbledTrack", GARBLED40_PROGRAM, Route::kPulse, {ToneExpected::kSeconds, 1.2, 2.0}},
        Case{"SoundServerKilledMidShow",
             MUSIC40_PROGRAM,
             Route::kPulse,
             {ToneExpected::kUnchecked},
             true}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A signal while the music plays ends the program through its handlers at once: the playing
// thread neither takes the signal nor holds the exit up, and the terminal is left as it was.
TEST(MusicShowSignals, EndTheProgramWhileTheMusicPlays) {
    SKIP_IF_MISSING(test::MissingPseudoTerminal());
    test::SoundServer server;
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal_number));
        const test::TempFolder folder;
        const std::string& dir = folder.path();
        test::SinkRecording recording(server);
        test::PtySession session(
            MUSIC40_PROGRAM, {{}, dir, {server.HomeSetting(), "PULSE_SERVER=" + server.address()}},
            80, 30);
        // Ten pictures in: the music has been playing for a while.
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(session.WaitFor("\x1b[?2026l", 5s, session.output().size()));
        }
        session.Signal(signal_number);
        EXPECT_EQ(test::ShellStatus(session.Finish(2s)), 128 + signal_number) << signal_number;
        EXPECT_GT(test::FindTone(recording.Stop()).seconds, 0.3) << "the music was playing";
        test::Screen screen(80, 30);
        screen.Feed(session.output());
        test::ExpectRestored(screen, session);
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the program left files behind";
    }
}

}  // namespace
