// A sound server that stops answering for good in the middle of the show, under Wine: the program,
// its output piped, its sound through Wine's multimedia service into a private PulseAudio server
// that is then stopped (SIGSTOP), as a hung one. The show plays to its end and says goodbye;
// closing the music device after the prompt then waits on the server, and that close keeps the
// process a few seconds at most; Ctrl-C during it ends the program at once. The 64-bit program
// only: the code is the same in both builds, and it runs on every machine.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "heard_frames.h"
#include "sound_server.h"
#include "temp_folder.h"
#include "windows_builds.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What a user would call a few seconds: the bound on the close, and Wine's own ending after it.
constexpr auto kAFewSeconds = 8s;
// Ctrl-C ends the program before the bound would: the close is given this long to begin first.
constexpr auto kIntoTheClose = 1s;
constexpr auto kAtOnce = 2s;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

TEST(WineStoppedServer, TheCloseAfterThePromptKeepsTheProcessAFewSecondsAtMost) {
    SKIP_UNLESS_WINE_RUNS(windows::kX64);
    const struct {
        const char* name;
        bool ctrl_c;
    } cases[] = {{"left alone", false}, {"Ctrl-C during the close", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::SoundServer server;
        const test::TempFolder folder;
        test::TimedShow show(
            {windows::kX64.wine, windows::Program(windows::kX64, "starshow_fixture40")},
            {{},
             folder.path(),
             {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all", "PULSE_SERVER=" + server.address()}});
        show.Read(500ms);
        ASSERT_FALSE(show.frames().empty()) << "no frame came";
        server.Stop();
        // Standard input at its end: the prompt returns at once, and the close follows it.
        ASSERT_TRUE(show.WaitFor("Press any key", 20s)) << "no prompt: " << show.rest();
        const Clock::time_point prompt = Clock::now();
        EXPECT_NE(show.rest().find("Thanks for watching!"), std::string::npos) << show.rest();
        Clock::time_point interrupted = prompt;
        if (c.ctrl_c) {
            std::this_thread::sleep_for(kIntoTheClose);
            interrupted = Clock::now();
            show.Signal(SIGINT);
        }
        const int status =
            show.Finish(std::chrono::duration_cast<std::chrono::milliseconds>(kAFewSeconds + 10s));
        const Clock::time_point ended = Clock::now();
        if (status == -1) {
            ADD_FAILURE() << "the program did not end";
            continue;
        }
        std::printf("%s: ended %.2f s after the prompt\n", c.name, Seconds(ended - prompt));
        std::fflush(stdout);
        // The process ends without the close, which Wine 8 itself does not always survive: as it
        // takes down the threads left waiting on the server it may crash (SIGSEGV) once the
        // program has ended.
        const int shell_status = test::ShellStatus(status);
        const bool wine_crashed = shell_status == 128 + SIGSEGV;
        if (c.ctrl_c) {
            EXPECT_LE(ended - interrupted, kAtOnce) << "Ctrl-C did not end the program at once";
            if (!wine_crashed) {
                EXPECT_EQ(shell_status, 0xC000013A & 0xFF);
            }
        } else {
            EXPECT_LE(ended - prompt, kAFewSeconds) << "the close kept the process";
            if (!wine_crashed) {
                EXPECT_EQ(shell_status, 0);
            }
        }
    }
}

}  // namespace
