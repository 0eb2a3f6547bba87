// make-show --web from every kind of INPUT: a video, a show's files, a program the build made
// and one make-show made; the page holds the show byte for byte. Bad INPUT and an OUT that
// cannot be written get one line, and leave nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "show_files.h"
#include "temp_folder.h"
#include "test_videos.h"
#include "tool_run.h"

namespace maketest {
namespace {

// Runs the real make-show program on one INPUT after another and compares what it writes with the
// files the show came from. The success tests go through Make, which demands a silent exit with
// status 0, then parse the page with ReadPageShow and compare frames and music. The fault tests
// share one body: each case supplies an INPUT, and the folder's entries are taken before the run
// and compared afterwards. Each test works in a temporary folder of its own.
const std::string kTool = MAKE_SHOW_PROGRAM;
const std::string kFrames = FIXTURE_FRAMES;
const std::string kMusic = FIXTURE_MUSIC;

// The stream is a temporary, so it is flushed and closed before the path is returned and a program
// started next sees the whole file. Returning the path lets a call stand where an INPUT is wanted.
std::string WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Runs make-show; fails the test unless it succeeds.
void Make(std::vector<std::string> args) {
    args.insert(args.begin(), kTool);
    const RunResult r = RunTool(args);
    // A failed ASSERT returns from Make only; the calling test goes on to its own checks.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(WebPage, FromShowFilesHoldsThemByteForByte) {
    const test::TempFolder folder;
    // OUT has no extension here, and the page is expected at show.html.
    Make({"--web", "--frames", kFrames, "--music", kMusic, folder.path() + "/show"});
    const PageShow show = ReadPageShow(ReadFile(folder.path() + "/show.html"));
    // Comparing inside EXPECT_TRUE keeps whole frames and music out of the failure message, which
    // EXPECT_EQ would print.
    EXPECT_TRUE(show.frames == ReadFile(kFrames));
    EXPECT_TRUE(show.music == ReadFile(kMusic));
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"show.html"});
}

TEST(WebPage, FromTheBuiltProgramHoldsItsShow) {
    const test::TempFolder folder;
    Make({"--web", LINUX_PLAYER, folder.path() + "/show.html"});
    const PageShow show = ReadPageShow(ReadFile(folder.path() + "/show.html"));
    EXPECT_TRUE(show.frames == ReadFile(PLAYER_FRAMES));
    EXPECT_TRUE(show.music == ReadFile(PLAYER_MUSIC));
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"show.html"});
}

// A program make-show wrote gives its show back, to a page and to another program.
TEST(WebPage, FromAMadeProgramAndFromItsCopy) {
    const test::TempFolder folder;
    const std::string made = folder.path() + "/made", again = folder.path() + "/again";
    Make({"--linux-player", LINUX_PLAYER, "--frames", kFrames, "--music", kMusic, made});
    // Here the made program is INPUT, so its show has to replace the one LINUX_PLAYER carries.
    Make({"--linux-player", LINUX_PLAYER, made, again});
    for (const std::string& program : {made, again}) {
        // INPUT and OUT are the same path: the page for "made" goes to "made.html", beside the
        // program.
        Make({"--web", program, program});
        const PageShow show = ReadPageShow(ReadFile(program + ".html"));
        EXPECT_TRUE(show.frames == ReadFile(kFrames)) << program;
        EXPECT_TRUE(show.music == ReadFile(kMusic)) << program;
    }
}

TEST(WebPage, FromAVideoHoldsTheShowDrawnFromIt) {
    const test::TempFolder folder;
    // The show's files drawn from the same video are the reference, so both runs must draw
    // identical bytes.
    Make({"--files", MovingVideo(), folder.path() + "/files"});
    Make({"--web", MovingVideo(), folder.path() + "/show"});
    const PageShow show = ReadPageShow(ReadFile(folder.path() + "/show.html"));
    EXPECT_TRUE(show.frames == ReadFile(folder.path() + "/files/frames.txt"));
    EXPECT_TRUE(show.music == ReadFile(folder.path() + "/files/music.mp3"));
}

struct FaultCase {
    const char* name;
    // The result is used as INPUT, except for two values the test body treats specially: an empty
    // string and "@start".
    std::string (*input)(const std::string& folder);  // writes INPUT into the folder
    const char* fault;                                // a part of the one line
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class WebPageFaults : public testing::TestWithParam<FaultCase> {};

// One line names the fault; the page that was there stays as it was, and nothing else is left.
TEST_P(WebPageFaults, NameTheFaultAndLeaveOutAsItWas) {
    const test::TempFolder folder;
    const std::string input = GetParam().input(folder.path());
    const std::string out = WriteFile(folder.path() + "/show.html", "the user's own page");
    // Taken after INPUT and the old page are written, so both are expected to be there afterwards.
    std::vector<std::string> entries = FolderEntries(folder.path());
    // An empty input puts OUT below show.html, a regular file, where nothing can be created.
    const std::string target = input.empty() ? out + "/show" : out;
    std::vector<std::string> argv = {kTool, "--web", input.empty() ? MovingVideo() : input, target};
    // Replaces the whole command, because "@start" is a marker and not a path: a program is given
    // with an option meant for videos.
    if (input == "@start") argv = {kTool, "--web", "--start", "1", LINUX_PLAYER, target};
    const RunResult r = RunTool(argv);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("make-show: ")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(GetParam().fault), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(out), "the user's own page");
    EXPECT_EQ(FolderEntries(folder.path()), entries) << "left files";
}

// Each case's name becomes part of its test's name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Faults, WebPageFaults,
    testing::Values(
        FaultCase{"NeitherVideoNorProgram",
                  [](const std::string& f) { return WriteFile(f + "/notes.txt", "some words\n"); },
                  "cannot read it"},
        FaultCase{"ProgramWithoutAShow",
                  [](const std::string&) { return std::string("/bin/true"); },
                  "/bin/true: a program whose show cannot be read back (it holds no show)"},
        FaultCase{"ProgramCutShort",
                  [](const std::string& f) {
                      return WriteFile(f + "/cut", ReadFile(LINUX_PLAYER).substr(0, 4096));
                  },
                  "a program whose show cannot be read back (cut short"},
        FaultCase{"ProgramWithBrokenFrames",
                  [](const std::string& f) {
                      std::string program = ReadFile(LINUX_PLAYER);
                      const std::string frames = ReadFile(PLAYER_FRAMES);
                      // The first 2000 bytes of the frames are enough to find where they lie in
                      // the program.
                      const size_t at = program.find(frames.substr(0, 2000));
                      // One byte is overwritten and the length stays the same, so the fault lies
                      // in the frames and not in a missing end.
                      program[at + 10] = '\0';
                      return WriteFile(f + "/broken", program);
                  },
                  "a program whose show cannot be read back (its frames:"},
        FaultCase{"WindowsProgramCutShort",
                  [](const std::string& f) { return WriteFile(f + "/cut.exe", "MZ and no more"); },
                  "cut.exe: a program whose show cannot be read back ("},
        FaultCase{"PartOfAProgram", [](const std::string&) { return std::string("@start"); },
                  "--start and --end choose a part of a video"},
        FaultCase{"OutUnderAFile", [](const std::string&) { return std::string(); },
                  "cannot write the show there"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace maketest
