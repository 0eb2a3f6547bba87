// The programs of both builds under Wine keep the show's time as the Linux build does: the first
// picture after the start, then one every 61.64 ms, through a pipe and in a terminal, without
// starting a process for each frame, and in a terminal without the console going blank between
// two frames. Loose bounds; bench/run measures the figures.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "screen.h"
#include "session_processes.h"
#include "show_expectations.h"
#include "show_format.h"
#include "sound_server.h"
#include "temp_folder.h"
#include "windows_builds.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 100;
constexpr double kPeriodMs = show_format::kFrameSeconds * 1000;
// The interpreter runs for "mode", "color" and "pause"; Wine adds a process or two of its own.
constexpr size_t kMostProcesses = 12;
constexpr double kLatestFirstPictureMs = 30'000;

// The number a fixture frame shows in its top row (" frame 12 "), or -1.
int FrameLabel(const std::string& row) {
    const auto at = row.find(" frame ");
    if (at == std::string::npos) return -1;
    const auto end = row.find(' ', at + 7);
    if (end == std::string::npos || end == at + 7) return -1;
    return std::stoi(row.substr(at + 7, end - at - 7));
}

bool AnyLitCell(const test::Screen& screen) {
    for (int r = 0; r < screen.rows(); ++r) {
        if (screen.Row(r).find('*') != std::string::npos) return true;
    }
    return false;
}

struct Case {
    const char* name;
    bool terminal;  // standard output the terminal; otherwise a pipe
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class WinePace : public testing::TestWithParam<std::tuple<const windows::Build*, Case>> {};

TEST_P(WinePace, OnePictureEveryPeriodWithoutAProcessAFrame) {
    const windows::Build& build = *std::get<0>(GetParam());
    const bool terminal = std::get<1>(GetParam()).terminal;
    SKIP_UNLESS_WINE_RUNS(build);
    SKIP_IF_MISSING(test::MissingPseudoTerminal());
    const test::TempFolder folder;
    // With no sound server at all, Wine spends seconds looking for sound devices before the
    // multimedia service answers; a user's machine has one.
    const test::SoundServer server;
    const std::string program = windows::Program(build, "starshow_fixture100");
    // Through a pipe, the frames reach the terminal through cat.
    const std::string command =
        std::string("\"") + build.wine + "\" \"$0\"" + (terminal ? "" : " | cat");
    const Clock::time_point start = Clock::now();
    test::PtySession session(
        "/bin/sh",
        {{"-c", command, program},
         folder.path(),
         {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all", "PULSE_SERVER=" + server.address()}},
        show_format::kColumns, show_format::kRows);
    test::SessionProcesses processes(session.pid());

    // When each frame arrived: in a terminal, by the number the screen's top row shows; through a
    // pipe, by the frames' numbers in the order they were written.
    std::vector<Clock::time_point> shown;
    test::Screen screen(show_format::kColumns, show_format::kRows);
    size_t fed = 0;
    size_t searched = 0;
    int blanks = 0;
    auto note = [&](int frame, Clock::time_point at) {
        while (static_cast<int>(shown.size()) <= frame) shown.push_back(at);
    };
    const Clock::time_point give_up = start + 60s;
    while (static_cast<int>(shown.size()) < kFrames && Clock::now() < give_up) {
        if (!session.ReadSome(500ms)) continue;
        const Clock::time_point now = Clock::now();
        const std::string& out = session.output();
        if (!terminal) {
            for (size_t at; (at = out.find(" frame " + std::to_string(shown.size()) + " ",
                                           searched)) != std::string::npos;) {
                searched = at + 1;
                note(static_cast<int>(shown.size()), now);
            }
            continue;
        }
        // Fed a control sequence at a time, so that a blank screen between two frames is seen
        // even where the next frame follows in the same read.
        while (fed < out.size()) {
            size_t end = out.find('\x1b', fed + 1);
            if (end == std::string::npos) end = out.size();
            screen.Feed(std::string_view(out).substr(fed, end - fed));
            fed = end;
            const int frame = FrameLabel(screen.Row(0));
            if (frame >= 0 && frame >= static_cast<int>(shown.size())) note(frame, now);
            if (!shown.empty() && static_cast<int>(shown.size()) < kFrames && !AnyLitCell(screen)) {
                ++blanks;
            }
        }
    }
    ASSERT_EQ(static_cast<int>(shown.size()), kFrames) << "the pictures stopped coming";

    auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    // Wine itself takes seconds to start a program, its console and its sound on this machine
    // (from 1.5 s to over 10 s under load); the bound only catches a show that never starts.
    EXPECT_LT(ms(shown[0] - start), kLatestFirstPictureMs) << "the first picture came late";
    const double mean = ms(shown.back() - shown.front()) / (kFrames - 1);
    EXPECT_NEAR(mean, kPeriodMs, kPeriodMs * 0.05) << "mean frame period";
    EXPECT_EQ(blanks, 0) << "the console went blank between two frames";

    ASSERT_TRUE(session.WaitFor("Press any key", 10s));
    int status = -1;
    for (int i = 0; i < 20 && status == -1; ++i) {
        session.Type("x");
        status = session.Finish(500ms);
    }
    const std::vector<std::string> started = processes.Stop();
    std::string names;
    for (const std::string& name : started) names += " " + name;
    EXPECT_LE(started.size(), kMostProcesses) << "processes started:" << names;
    EXPECT_EQ(test::ShellStatus(status), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "the program left files behind";
}

INSTANTIATE_TEST_SUITE_P(Outputs, WinePace,
                         testing::Combine(testing::ValuesIn(windows::kPlayed),
                                          testing::Values(Case{"Piped", false},
                                                          Case{"Terminal", true})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)->short_name) +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
