// A sound server that stops answering for good in the middle of the show, under Wine: each
// build's program, its output piped, its sound through Wine's multimedia service into a private
// PulseAudio server that is then stopped (SIGSTOP, as a hung one). The show still ends at its
// length, says goodbye and the program exits: nothing waits on the server.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>

#include "heard_frames.h"
#include "show_format.h"
#include "sound_server.h"
#include "temp_folder.h"
#include "windows_builds.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 200;
const auto kShowLength = std::chrono::duration_cast<Clock::duration>(
    std::chrono::duration<double>(kFrames * show_format::kFrameSeconds));
// The device's close, which waits on the server, is left after half a second; Wine takes a few
// hundred milliseconds more to end the process.
constexpr auto kWineEnding = 1s;

using WineStoppedServer = windows::PlayedBy;

TEST_P(WineStoppedServer, ForGoodTheShowEndsAtItsLengthAndTheProgramExits) {
    SKIP_UNLESS_WINE_RUNS(build());
    test::SoundServer server;
    const test::TempFolder folder;
    test::TimedShow show(
        {build().wine, windows::Program(build(), "starshow_clicks200")},
        {{},
         folder.path(),
         {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all", "PULSE_SERVER=" + server.address()}});
    show.Read(3s);
    ASSERT_FALSE(show.frames().empty()) << "no frame came";
    server.Stop();
    const int status = show.Finish(
        std::chrono::duration_cast<std::chrono::milliseconds>(kShowLength + kWineEnding + 10s));
    const Clock::time_point ended = Clock::now();
    // Wine 8 itself may crash (SIGSEGV) as it ends its own sound thread, still waiting on the
    // server, once the program has ended with its status: that is Wine's, not the program's.
    ASSERT_NE(status, -1) << "the program did not end";
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV)) {
        EXPECT_EQ(test::ShellStatus(status), 0);
    }
    EXPECT_LE(ended - show.frames().front().at, kShowLength + 1s + kWineEnding)
        << "the program did not end on time";
    std::printf("ended %.2f s after the first frame (the show lasts %.2f s)\n",
                std::chrono::duration<double>(ended - show.frames().front().at).count(),
                std::chrono::duration<double>(kShowLength).count());
    EXPECT_NE(show.rest().find("Thanks for watching!"), std::string::npos)
        << "no goodbye: " << show.rest();
}

INSTANTIATE_TEST_SUITE_P(Builds, WineStoppedServer, testing::ValuesIn(windows::kPlayed),
                         windows::BuildName);

}  // namespace
