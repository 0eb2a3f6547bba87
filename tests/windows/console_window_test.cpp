// The show as a Windows user sees it, in Wine's console window under a virtual display: every
// screenshot taken while it plays shows one frame whole and in place (centred in a larger window,
// clipped from the top left in a smaller one), then the closing message stands with the prompt,
// and the window's earlier lines are there again afterwards. bench/console_shots takes the long
// series.

#include "console_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>

#include "heard_frames.h"
#include "show_format.h"
#include "sound_server.h"
#include "temp_folder.h"
#include "windows_builds.h"

namespace {

using console_window::Seen;
using namespace std::chrono_literals;

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::vector<std::string>& Frames40() {
    static const std::vector<std::string> frames =
        console_window::Frames(Read(windows::Fixture("frames40.txt")));
    return frames;
}

const std::vector<std::string>& Frames200() {
    static const std::vector<std::string> frames =
        console_window::Frames(Read(windows::Fixture("frames200.txt")));
    return frames;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A screen of `columns` x `rows` with frame `index` laid at (top, left), blank elsewhere.
std::vector<std::string> ScreenWith(int columns, int rows, int index, int top, int left) {
    std::vector<std::string> screen(size_t(rows), std::string(size_t(columns), ' '));
    const std::string& frame = Frames40()[size_t(index)];
    for (int r = 0; r < show_format::kRows; ++r) {
        for (int c = 0; c < show_format::kColumns; ++c) {
            const int y = top + r, x = left + c;
            if (y >= 0 && y < rows && x >= 0 && x < columns) {
                screen[y][x] = frame[size_t(r) * show_format::kColumns + c];
            }
        }
    }
    return screen;
}

// The judge itself, on screens made up: each kind of picture is named for what it is.
TEST(ConsoleWindowJudge, NamesEachKindOfScreen) {
    auto torn = ScreenWith(120, 40, 7, 5, 20);
    const auto next = ScreenWith(120, 40, 8, 5, 20);
    for (int y = 20; y < 40; ++y) torn[y] = next[y];
    auto cut = ScreenWith(120, 40, 7, 5, 20);
    for (int y = 25; y < 40; ++y) cut[y] = std::string(120, ' ');
    auto closing = ScreenWith(80, 25, 3, 0, 0);
    closing[10].replace(2, 39, "That was Starshow. Thanks for watching!");
    closing[12].replace(2, 28, "Press any key to continue...");
    auto garbage = ScreenWith(80, 25, 3, 0, 0);
    for (auto& row : garbage) std::rotate(row.begin(), row.begin() + 7, row.end());
    const struct {
        const char* name;
        std::vector<std::string> screen;
        Seen seen;
    } cases[] = {
        {"centred in 120x40", ScreenWith(120, 40, 7, 5, 20), Seen::kFrame},
        {"at the top left in 80x30", ScreenWith(80, 30, 0, 0, 0), Seen::kFrame},
        {"its top rows in 80x25", ScreenWith(80, 25, 39, 0, 0), Seen::kFrame},
        {"scrolled up five rows in 80x25", ScreenWith(80, 25, 12, -5, 0), Seen::kShifted},
        {"at the top left in 120x40", ScreenWith(120, 40, 7, 0, 0), Seen::kShifted},
        {"one column right", ScreenWith(120, 40, 7, 5, 21), Seen::kShifted},
        {"two frames' halves", torn, Seen::kTorn},
        {"cut at row 20", cut, Seen::kClippedWrongly},
        {"blank", std::vector<std::string>(25, std::string(80, ' ')), Seen::kBlank},
        {"the closing message and the prompt", closing, Seen::kClosing},
        {"rows wrapped at another width", garbage, Seen::kOther},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(console_window::Name(console_window::Judge(c.screen, Frames40())),
                     console_window::Name(c.seen))
            << c.name;
    }
}

struct Window {
    const char* name;
    int columns;
    int rows;
};

void PrintTo(const Window& w, std::ostream* os) {
    *os << w.name;
}

// Runs are watched with the window's registry settings of a prefix of their own; each run ends
// with that prefix's processes, so the next finds a fresh desktop on its own display.
class ConsoleWindow : public testing::Test {
  protected:
    void SetUp() override { SKIP_IF_MISSING(console_window::MissingConsoleWindowTools()); }
    void TearDown() override {
        for (const char* step : {"-k", "-w"}) {  // end them, and wait for the server to go
            test::RunPiped(WINESERVER, {{step}, "", {"WINEPREFIX=" WINE_CONSOLE_PREFIX}});
        }
    }

    console_window::Play PlayOf(const windows::Build& build, const Window& window) const {
        console_window::Play play;
        play.wine64 = WINE64;
        play.prefix = WINE_CONSOLE_PREFIX;
        play.program = windows::Program(build, "starshow_fixture40");
        play.directory = folder_.path();
        play.frames = Frames40();
        play.columns = window.columns;
        play.rows = window.rows;
        play.show_seconds = Frames40().size() * show_format::kFrameSeconds;
        return play;
    }

    const test::TempFolder folder_;
};

class ConsoleWindowShow
    : public ConsoleWindow,
      public testing::WithParamInterface<std::tuple<const windows::Build*, Window>> {};

TEST_P(ConsoleWindowShow, EveryScreenshotShowsOneFrameInPlaceThenTheClosingWords) {
    const auto& [build, window] = GetParam();
    SKIP_UNLESS_WINE_RUNS(*build);
    const auto display = console_window::VirtualDisplay::For(window.columns, window.rows);
    const console_window::Tally tally = console_window::Watch(display, PlayOf(*build, window));
    ASSERT_EQ(tally.error, "") << tally.Counts();
    const std::string details = tally.Counts() + "\nfirst wrong screen, " + tally.first_wrong;
    EXPECT_GT(tally.frames, 0) << details;
    EXPECT_EQ(tally.torn, 0) << details;
    EXPECT_EQ(tally.shifted, 0) << details;
    EXPECT_EQ(tally.blank, 0) << details;
    EXPECT_EQ(tally.clipped_wrongly, 0) << details;
    EXPECT_EQ(tally.other, 0) << details;
    EXPECT_GT(tally.closing, 0) << "the closing message and the prompt never stood together\n"
                                << details;
    EXPECT_TRUE(tally.earlier_lines_back) << "after the key:\n" << tally.after;
    EXPECT_TRUE(tally.earlier_colours_back) << "the earlier lines' colours are not back";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ConsoleWindowShow,
                         testing::Combine(testing::Values(&windows::kX64, &windows::kX86),
                                          testing::Values(Window{"80x25", 80, 25},
                                                          Window{"80x30", 80, 30},
                                                          Window{"120x40", 120, 40})),
                         [](const auto& info) {
                             const std::string build =
                                 std::get<0>(info.param) == &windows::kX64 ? "x64" : "x86";
                             return build + "_" + std::to_string(std::get<1>(info.param).columns) +
                                    "x" + std::to_string(std::get<1>(info.param).rows);
                         });

// Ctrl-C as the program first changes the window (under Wine, as its first frame comes) and in
// the middle of the show: it ends, and the window is as it was, its earlier
// lines in place in their colours, no picture on it and no music file left.
TEST_F(ConsoleWindow, CtrlCAtAnyMomentLeavesTheConsoleAsItWas) {
    const struct {
        const char* moment;
        console_window::Play::Interrupt interrupt;
        int frame;
    } moments[] = {
        {"at the first change", console_window::Play::Interrupt::kAtFirstChange, 0},
        {"in the middle of the show", console_window::Play::Interrupt::kAtFrame, 20},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.moment);
        const auto display = console_window::VirtualDisplay::For(80, 25);
        console_window::Play play = PlayOf(windows::kX64, {"80x25", 80, 25});
        play.interrupt = m.interrupt;
        play.interrupt_frame = m.frame;
        const console_window::Tally tally = console_window::Watch(display, play);
        TearDown();
        ASSERT_EQ(tally.error, "");
        EXPECT_TRUE(tally.earlier_lines_back) << tally.after;
        EXPECT_TRUE(tally.earlier_colours_back) << "the earlier lines' colours are not back";
        EXPECT_FALSE(tally.any_frame_text) << tally.after;
        EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/2.mp3"));
    }
}

// The viewer's keys, in one run of the program in a window of 120x40 cells, with its music (a
// click at every 8th frame's moment) into a private sound server: space holds the frame standing,
// the paused line beside it and the music silent; space again goes on from that frame, so the
// music held its place (had it played on, the pictures would come back 2 s later in the show);
// q ends the show at once with the closing message and the prompt, and the key after the prompt
// ends the program.
TEST_F(ConsoleWindow, KeysPauseGoOnAndEndTheShow) {
    using std::chrono::milliseconds;
    SKIP_UNLESS_WINE_RUNS(windows::kX64);
    test::SoundServer server;
    test::TimedSinkRecording recording(server);
    const auto display = console_window::VirtualDisplay::For(120, 40);
    console_window::Play play = PlayOf(windows::kX64, {"120x40", 120, 40});
    play.program = windows::Program(windows::kX64, "starshow_clicks200");
    play.frames = Frames200();
    play.show_seconds = play.frames.size() * show_format::kFrameSeconds;
    play.env = {"PULSE_SERVER=" + server.address()};
    constexpr int kPausedAt = 30;
    constexpr auto kPause = 2s;
    play.keys = {
        {"space", kPausedAt}, {"space", -1, int(milliseconds(kPause).count())}, {"q", -1, 2500}};
    const console_window::Tally tally = console_window::Watch(display, play);
    const std::vector<test::HeardClick> clicks = recording.StopAndFindClicks();
    ASSERT_EQ(tally.error, "") << tally.Counts();
    ASSERT_EQ(tally.keys_typed.size(), play.keys.size()) << tally.Counts();
    const auto paused = tally.keys_typed[0], resumed = tally.keys_typed[1],
               ended = tally.keys_typed[2];
    // The key takes a moment to reach the program, and a screenshot to be seen.
    constexpr auto kSeen = 500ms;

    // Each screenshot against what it should show; the first one wrong, for reading.
    int at_key = -1, held = -1, held_shots = 0, moved = 0, without_line = 0, line_stayed = 0,
        first_after = -1;
    std::string first_wrong, timeline;
    Clock::time_point first_after_at{}, closing_at{};
    for (const console_window::Shot& shot : tally.shots) {
        const std::string what = testing::PrintToString(Seconds(shot.at - paused)) +
                                 " s after space: " + console_window::Name(shot.seen) + " " +
                                 std::to_string(shot.frame) + (shot.paused_line ? ", paused" : "");
        timeline += what + "\n";
        if (shot.at < paused) at_key = shot.frame;
        bool wrong = false;
        if (shot.at > paused + kSeen && shot.at < resumed) {
            if (held < 0) held = shot.frame;
            ++held_shots;
            if (shot.seen != Seen::kFrame || shot.frame != held) wrong = true, ++moved;
            if (!shot.paused_line) wrong = true, ++without_line;
        }
        if (shot.at > resumed + kSeen && shot.paused_line) wrong = true, ++line_stayed;
        if (wrong && first_wrong.empty()) first_wrong = what;
        if (shot.at > resumed && first_after < 0 && shot.seen == Seen::kFrame &&
            shot.frame != held) {
            first_after = shot.frame;
            first_after_at = shot.at;
        }
        if (shot.seen == Seen::kClosing && closing_at == Clock::time_point{}) closing_at = shot.at;
    }
    EXPECT_EQ(moved, 0) << "the frame did not stand through the pause; first wrong: "
                        << first_wrong;
    EXPECT_EQ(without_line, 0) << "no paused line beside the picture; first wrong: " << first_wrong;
    EXPECT_EQ(line_stayed, 0) << "the paused line stayed; first wrong: " << first_wrong;
    EXPECT_GE(held_shots, 3) << tally.Counts();
    EXPECT_GE(held, kPausedAt) << "paused before the key";
    // Within a second of the key, which a loaded machine takes a while to type and show.
    EXPECT_LE(held, at_key + 16) << "the pause came late";
    // Had the music played on through the pause, the show would go on 2 s (32 frames) later.
    EXPECT_GT(first_after, held) << "the show did not go on; the screenshots:\n" << timeline;
    EXPECT_LE(first_after, held + 12) << "the show went on from elsewhere: the music moved";
    EXPECT_LE(first_after_at - resumed, 1s) << "the show did not go on at once";
    ASSERT_NE(closing_at, Clock::time_point{}) << "no closing message with the prompt after q";
    EXPECT_LE(closing_at - ended, 2s) << "q did not end the show at once";
    EXPECT_TRUE(tally.earlier_lines_back) << tally.after;

    // The sound: silent through the pause, and playing again after it.
    int clicks_paused = 0, clicks_after = 0;
    std::string heard;
    for (const test::HeardClick& click : clicks) {
        heard += " " + testing::PrintToString(Seconds(click.at - paused));
        clicks_paused += click.at > paused + kSeen && click.at < resumed;
        clicks_after += click.at > resumed + kSeen && click.at < ended;
    }
    EXPECT_EQ(clicks_paused, 0)
        << "the music played on through the pause; clicks heard (s after space):" << heard;
    EXPECT_GE(clicks_after, 1) << "the music did not go on; clicks heard (s after space):" << heard;
}

// What the user's screen held stands after the program, and so does what the program wrote on
// standard error while its own screen was up: a program whose framework fails to start says so
// between the console commands and the prompt. The user's own line, in the UTF-8 code page, comes
// back drawn as it was.
TEST_F(ConsoleWindow, ErrorLineAndTheUsersOwnTextStand) {
    const auto display = console_window::VirtualDisplay::For(80, 25);
    console_window::Play play = PlayOf(windows::kX64, {"80x25", 80, 25});
    play.program = windows::Program(windows::kX64, "starshow_no_application");
    play.code_page = "65001";
    play.own_line =
        "Gr\xc3\xbc\xc3\x9f"
        "e, caf\xc3\xa9 \xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1 "
        "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82";  // Grüße, café Ωμέγα Привет
    const console_window::Tally tally = console_window::Watch(display, play);
    ASSERT_EQ(tally.error, "") << tally.Counts();
    EXPECT_TRUE(tally.earlier_lines_back) << tally.after;
    EXPECT_TRUE(tally.earlier_colours_back) << "the earlier lines' colours are not back";
    EXPECT_TRUE(tally.own_line_back) << "the user's own line is not drawn as it was\n"
                                     << tally.after;
    EXPECT_NE(tally.after.find("Fatal Error: MFC initialization failed"), std::string::npos)
        << tally.after;
}

// Redirected to a file from a console window, the program leaves the window alone: no console
// command acts on it or writes to it, and its lines keep their colours.
TEST_F(ConsoleWindow, RedirectedTheConsoleIsLeftAlone) {
    const auto display = console_window::VirtualDisplay::For(80, 25);
    console_window::Play play = PlayOf(windows::kX64, {"80x25", 80, 25});
    play.piped = true;
    const console_window::Tally tally = console_window::Watch(display, play);
    ASSERT_EQ(tally.error, "");
    EXPECT_TRUE(tally.earlier_lines_back) << tally.after;
    EXPECT_TRUE(tally.earlier_colours_back) << "the earlier lines' colours changed";
    // Below the earlier lines, only the command interpreter's own prompt once the program ended.
    std::istringstream rows(tally.after);
    std::string row;
    for (size_t r = 0; std::getline(rows, row); ++r) {
        if (r < console_window::EarlierLines(80).size()) continue;
        const std::string text = row.substr(1, row.size() - 2);
        EXPECT_TRUE(text.find_first_not_of(' ') == std::string::npos || text.starts_with("Z:\\"))
            << "row " << r << " of\n"
            << tally.after;
    }
    EXPECT_GT(std::filesystem::file_size(folder_.path() + "/show.txt"), 0u);
}

}  // namespace
