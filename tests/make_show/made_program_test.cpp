// Programs written by make-show from the players this build makes: played in a terminal the way
// a user plays them, compared with the built program, and refused with one line for bad input.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "cell_colour.h"
#include "run.h"
#include "screen.h"
#include "show_expectations.h"
#include "show_files.h"
#include "show_format.h"
#include "temp_folder.h"
#include "test_videos.h"
#include "tmux_pane.h"
#include "tool_run.h"

namespace maketest {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string kTool = MAKE_SHOW_PROGRAM;
const std::string kPlayer = LINUX_PLAYER;

// A frame of a frames text as the 30 rows of an 80x30 terminal.
std::vector<std::string> Rows(const std::string& frame) {
    std::vector<std::string> rows;
    for (int r = 0; r < show_format::kRows; ++r) {
        rows.push_back(frame.substr(size_t(r) * show_format::kLineBytes, show_format::kColumns));
    }
    return rows;
}

// Plays `program` in an 80x30 terminal from `folder`: the screen it drew, after a key ends it.
test::Screen PlayToTheEnd(const std::string& program, const std::string& folder) {
    test::PtySession session(program, {{}, folder, {"TERM=xterm"}}, 80, 30);
    EXPECT_TRUE(session.WaitFor(test::kPausePrompt, 60s)) << session.output().substr(0, 500);
    session.Type(" ");
    EXPECT_EQ(test::ShellStatus(session.Finish(5s)), 0);
    test::Screen screen(80, 30);
    screen.Feed(session.output());
    EXPECT_NE(session.output().find("Thanks for watching"), std::string::npos);
    return screen;
}

TEST(MadeProgram, FromARealClipPlaysInATerminalToItsClosingMessage) {
    const test::TempFolder folder;
    const std::string files = folder.path() + "/files";
    const std::string program = folder.path() + "/clip";
    const RunResult drawn = RunTool({kTool, "--files", "--end", "2", REAL_CLIP, files});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const RunResult made =
        RunTool({kTool, "--linux-player", kPlayer, "--end", "2", REAL_CLIP, program});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.out.find(program + ", a Linux program: 32 frames"), std::string::npos)
        << made.out;
    EXPECT_EQ(FolderEntries(folder.path()), (std::vector<std::string>{"clip", "files"}))
        << "only the program is left beside it";
    struct stat info;
    ASSERT_EQ(stat(program.c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR) << "not executable";

    const std::vector<std::string> frames = SplitFrames(ReadFile(files + "/frames.txt"));
    ASSERT_EQ(frames.size(), 32u);
    const test::TempFolder stage;
    const test::Screen screen = PlayToTheEnd(program, stage.path());
    ASSERT_FALSE(screen.updates().empty());
    EXPECT_EQ(screen.updates().front(), Rows(frames.front())) << "not the clip's first frame";
    EXPECT_TRUE(std::find(screen.updates().begin(), screen.updates().end(), Rows(frames.back())) !=
                screen.updates().end())
        << "the clip's last frame was never drawn";
    EXPECT_TRUE(fs::is_empty(stage.path())) << "the show left files behind";
}

// The shipped show's own files put into another program's copy give the shipped program.
TEST(MadeProgram, FromTheShippedShowsFilesIsTheShippedProgramByteForByte) {
    const test::TempFolder folder;
    const std::string program = folder.path() + "/shipped";
    const RunResult made = RunTool({kTool, "--linux-player", OTHER_LINUX_PLAYER, "--frames",
                                    SHOW_FRAMES, "--music", SHOW_MUSIC, program});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(ReadFile(program) == ReadFile(kPlayer)) << "differs from the built program";

    // And it plays the shipped show from its first frame.
    test::PtySession session(program, {{}, folder.path(), {"TERM=xterm"}}, 80, 30);
    const std::string update_end = "\x1b[?2026l";
    ASSERT_TRUE(session.WaitFor(update_end, 10s)) << session.output().substr(0, 500);
    session.Type("\x03");
    session.Finish(2s);
    test::Screen screen(80, 30);
    screen.Feed(session.output());
    ASSERT_FALSE(screen.updates().empty());
    EXPECT_EQ(screen.updates().front(),
              Rows(ReadFile(SHOW_FRAMES).substr(0, show_format::kFrameBytes)));
}

// A program's media section, read with objcopy; nullopt when it has none.
std::optional<std::string> Section(const std::string& program, const std::string& name) {
    if (RunTool({"readelf", "-SW", program}).out.find(" " + name + " ") == std::string::npos) {
        return std::nullopt;
    }
    const test::TempFolder folder;
    const std::string file = folder.path() + "/section";
    RunTool({"objcopy", "--dump-section", name + "=" + file, program, folder.path() + "/copy"});
    return ReadFile(file);
}

const std::string kFramesSection = ".starshow.TXT.102", kColoursSection = ".starshow.CLR.104";

// --colour keeps the characters as they are without it and adds a colour a cell: the picture's
// hues at full brightness, black where a cell is blank. The program given back as INPUT gives
// its colours back; a program whose colours do not fit its frames is refused in one line, by
// itself and by make-show.
TEST(MadeProgram, InColourKeepsTheTextAddsTheColoursAndGivesThemBack) {
    using namespace show_format;
    const test::TempFolder folder;
    const std::string white = folder.path() + "/white", colour = folder.path() + "/colour",
                      again = folder.path() + "/again";
    ASSERT_EQ(RunTool({kTool, "--linux-player", kPlayer, MovingVideo(), white}).status, 0);
    const RunResult made =
        RunTool({kTool, "--colour", "--linux-player", kPlayer, MovingVideo(), colour});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(Section(white, kColoursSection), std::nullopt) << "a white show has no colours";
    const std::optional<std::string> text = Section(colour, kFramesSection);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text == Section(white, kFramesSection)) << "the characters differ";
    const std::optional<std::string> colours = Section(colour, kColoursSection);
    ASSERT_TRUE(colours);
    ASSERT_EQ(colours->size(), text->size() / kFrameBytes * kFrameColourBytes);
    int saturated = 0, blank_lit = 0;
    for (size_t cell = 0; cell < colours->size() / kColourBytes; ++cell) {
        const size_t frame = cell / kFrameCharacters, at = cell % kFrameCharacters;
        const char ch = (*text)[frame * kFrameBytes + at / kColumns * kLineBytes + at % kColumns];
        const auto* rgb = reinterpret_cast<const unsigned char*>(colours->data() + cell * 3);
        const int high = std::max({rgb[0], rgb[1], rgb[2]}),
                  low = std::min({rgb[0], rgb[1], rgb[2]});
        if (ch == ' ' && high > 0) ++blank_lit;
        if (ch != ' ' && high == 255 && low < 64) ++saturated;
    }
    EXPECT_EQ(blank_lit, 0) << "blank cells have no colour";
    EXPECT_GT(saturated, 1000) << "the pattern's bright hues are lost";

    // Given back as INPUT: the same show, its colours with it.
    ASSERT_EQ(RunTool({kTool, "--linux-player", kPlayer, colour, again}).status, 0);
    EXPECT_TRUE(Section(again, kColoursSection) == colours) << "the colours were not given back";
    EXPECT_TRUE(Section(again, kFramesSection) == text);

    // Colours one byte short of their frames: refused by the program and by make-show.
    const std::string short_colours = folder.path() + "/short";
    std::ofstream(short_colours) << colours->substr(1);
    const std::string broken = folder.path() + "/broken";
    ASSERT_EQ(RunTool({"objcopy", "--update-section", kColoursSection + "=" + short_colours, colour,
                       broken})
                  .status,
              0);
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{broken}, {kTool, "--linux-player", kPlayer, broken, again}}) {
        const RunResult r = RunTool(argv);
        EXPECT_EQ(r.status, 1) << argv.front();
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find("its colours do not fit its frames"), std::string::npos) << r.err;
    }
}

// Still colour bars with a tone, kept losslessly: every frame the same, so a screen read at any
// moment shows it.
const std::string& ColourBars() {
    static const std::string path = [] {
        const std::string file = VideoFolder() + "/colour-bars.mkv";
        Ffmpeg({"-f", "lavfi", "-i", "smptebars=size=320x240:rate=25:duration=3", "-f", "lavfi",
                "-i", "sine=frequency=440:sample_rate=44100:duration=3", "-c:v", "ffv1", "-c:a",
                "pcm_s16le", file});
        return file;
    }();
    return path;
}

// A coloured show's program in an 80x30 tmux pane, in 24-bit colour and in the 256-colour
// palette: each cell drawn in its colour (or the palette's nearest); the terminal's own colours
// back after the show. Through a pipe, the text alone.
TEST(MadeProgram, InColourPlaysItsColoursInATerminal) {
    using namespace show_format;
    if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_FAIL() << "tmux is not installed";
    const test::TempFolder folder;
    const std::string program = folder.path() + "/bars";
    const RunResult made = RunTool(
        {kTool, "--colour", "--end", "1", "--linux-player", kPlayer, ColourBars(), program});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string text = *Section(program, kFramesSection);
    const std::string colours = *Section(program, kColoursSection);
    for (const std::string colorterm : {"truecolor", ""}) {
        SCOPED_TRACE("COLORTERM=" + colorterm);
        const test::TmuxPane pane(folder.path(),
                                  "cd " + folder.path() + " && env COLORTERM=" + colorterm +
                                      " TERM=xterm-256color " + program + "; sleep 30",
                                  kColumns, kRows);
        auto tmux = [&](const std::string& command) { return pane.Run(command); };
        test::ColouredScreen shown;
        for (int i = 0; i < 200; ++i) {
            shown = test::ParseCapture(tmux("capture-pane -p -e -t 0"), kColumns);
            // The whole frame, not a part of its first paint.
            bool whole = shown.rows.size() >= size_t(kRows);
            for (int r = 0; whole && r < kRows; ++r) {
                whole = shown.rows[size_t(r)].substr(0, kColumns) ==
                        text.substr(size_t(r) * kLineBytes, kColumns);
            }
            if (whole) break;
            std::this_thread::sleep_for(50ms);
        }
        ASSERT_GE(shown.rows.size(), size_t(kRows));
        int coloured = 0;
        for (int r = 0; r < kRows; ++r) {
            ASSERT_EQ(shown.rows[size_t(r)].substr(0, kColumns),
                      text.substr(size_t(r) * kLineBytes, kColumns));
            for (int c = 0; c < kColumns; ++c) {
                if (text[size_t(r * kLineBytes + c)] == ' ') continue;
                const auto* rgb =
                    reinterpret_cast<const unsigned char*>(&colours[size_t(r * kColumns + c) * 3]);
                const std::string want =
                    colorterm.empty()
                        ? "5;" + std::to_string(platform::Nearest256(platform::RgbColour(rgb)))
                        : "2;" + std::to_string(rgb[0]) + ";" + std::to_string(rgb[1]) + ";" +
                              std::to_string(rgb[2]);
                EXPECT_EQ(shown.colours[size_t(r)][size_t(c)], want)
                    << "row " << r << " column " << c;
                coloured += shown.colours[size_t(r)][size_t(c)] == want;
            }
        }
        EXPECT_GT(coloured, 500);
        // The show ends with the prompt: a key, and the terminal's own colours are back.
        for (int i = 0;
             i < 200 && tmux("capture-pane -p -t 0").find("Press any key") == std::string::npos;
             ++i) {
            std::this_thread::sleep_for(50ms);
        }
        tmux("send-keys -t 0 Space");
        std::this_thread::sleep_for(300ms);
        const std::string after = tmux("capture-pane -p -e -t 0");
        EXPECT_NE(after.find("Thanks for watching"), std::string::npos) << after;
        EXPECT_EQ(after.find("38;"), std::string::npos) << "colours left after the show: " << after;
    }
    // Through a pipe: the frames' text as a white show's, no colour codes.
    const RunResult piped = RunTool({program});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out.find('\x1b'), std::string::npos) << "colour codes in a pipe";
    std::string first;
    for (int r = 0; r < kRows; ++r) first += text.substr(size_t(r) * kLineBytes, kColumns);
    EXPECT_TRUE(piped.out.starts_with(first + "\f")) << piped.out.substr(0, 200);
}

TEST(MadeProgram, VideoWithoutSoundGetsSilenceAndSaysSoInOneLine) {
    const test::TempFolder folder;
    const std::string program = folder.path() + "/silent";
    const RunResult made = RunTool({kTool, "--linux-player", kPlayer, SilentVideo(), program});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(std::count(made.err.begin(), made.err.end(), '\n'), 1) << made.err;
    EXPECT_NE(made.err.find("has no sound: the music is 0:03.0 of silence"), std::string::npos)
        << made.err;
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"silent"});
}

TEST(MadeProgram, InterruptedLeavesNothingAndOutAsItWas) {
    const test::TempFolder folder;
    const std::string out = folder.path() + "/show";
    std::ofstream(out) << "the user's own file";
    const pid_t tool = Start({kTool, "--linux-player", kPlayer, TenMinuteVideo(), out});
    // Wait for the conversion to be under way: its temporary files exist.
    bool under_way = false;
    for (int i = 0; i < 2000 && !under_way; ++i) {
        for (const std::string& name : FolderEntries(folder.path())) under_way |= name[0] == '.';
        if (!under_way) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(under_way) << "the conversion never started";
    kill(tool, SIGINT);
    EXPECT_EQ(Wait(tool), 128 + SIGINT);
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"show"}) << "left files";
    EXPECT_EQ(ReadFile(out), "the user's own file");
}

// An audio file: ffmpeg reads it, but there is no picture to draw.
const std::string& SoundOnly() {
    static const std::string path = [] {
        const std::string file = VideoFolder() + "/sound-only.mp3";
        Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", file});
        return file;
    }();
    return path;
}

const std::string& BadFrames() {
    static const std::string path = [] {
        const std::string file = VideoFolder() + "/bad-frames.txt";
        std::ofstream(file) << "not a whole frame";
        return file;
    }();
    return path;
}

struct FaultCase {
    const char* name;
    std::vector<std::string> args;  // before OUT
    const char* fault;              // a part of the one line
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class MadeProgramFaults : public testing::TestWithParam<FaultCase> {};

// One line names the fault; an OUT that was there stays as it was, and nothing else is left.
TEST_P(MadeProgramFaults, NameTheFaultAndLeaveOutAsItWas) {
    const FaultCase& f = GetParam();
    const test::TempFolder folder;
    const std::string out = folder.path() + "/show";
    std::ofstream(out) << "the user's own file";
    std::vector<std::string> argv = {kTool};
    for (const std::string& a : f.args) {
        argv.push_back(a == "@out-under-a-file" ? out + "/show" : a);
    }
    if (argv.back() != out + "/show") argv.push_back(out);
    const RunResult r = RunTool(argv);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("make-show: ")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(f.fault), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(out), "the user's own file");
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"show"}) << "left files";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MadeProgramFaults,
    testing::Values(
        FaultCase{"NoVideo", {"--linux-player", LINUX_PLAYER, SoundOnly()}, "finds no video in it"},
        FaultCase{"NotAVideo", {"--linux-player", LINUX_PLAYER, NotAVideo()}, "cannot read it"},
        FaultCase{"MissingVideo",
                  {"--linux-player", LINUX_PLAYER, "/nonexistent/clip.mp4"},
                  "/nonexistent/clip.mp4: No such file"},
        FaultCase{"OutUnderAFile",
                  {"--linux-player", LINUX_PLAYER, MovingVideo(), "@out-under-a-file"},
                  "cannot write the show there"},
        FaultCase{"LinuxPlayerNotOurs",
                  {"--linux-player", "/bin/true", MovingVideo()},
                  "/bin/true: not a Starshow player for Linux"},
        FaultCase{"WindowsPlayerNotOurs",
                  {"--windows", "--windows-player", LINUX_PLAYER, MovingVideo()},
                  LINUX_PLAYER ": not a Starshow player for Windows"},
        FaultCase{"MissingPlayer",
                  {"--linux-player", "/nonexistent/starshow", MovingVideo()},
                  "/nonexistent/starshow: No such file"},
        FaultCase{"BadFrames",
                  {"--linux-player", LINUX_PLAYER, "--frames", BadFrames(), "--music", SHOW_MUSIC},
                  "not a show's frames text"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace maketest
