// make-show on real videos made by ffmpeg: the frames, the music, the options and the faults.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "id3/id3v2_tag.h"
#include "mp3_frames.h"
#include "show_files.h"
#include "show_format.h"
#include "temp_folder.h"
#include "test_videos.h"
#include "tool_run.h"

namespace maketest {
namespace {

namespace fs = std::filesystem;

const std::string kTool = MAKE_SHOW_PROGRAM;
// What the default style may print: any printable ASCII character.
const std::string kPrintable = [] {
    // The loop runs from 0x20 (space) to 0x7e (~), 95 characters. The space belongs to the set,
    // since empty cells of a frame hold one.
    std::string all;
    for (char c = 0x20; c < 0x7f; ++c) all += c;
    return all;
}();

// One run of the tool with its results read into memory. The folder is held by a shared pointer,
// so copies of a Conversion refer to the same folder, and outdir stays a path inside it.
struct Conversion {
    std::shared_ptr<const test::TempFolder> folder = std::make_shared<const test::TempFolder>();
    RunResult run;
    std::string outdir;
    std::vector<std::string> frames;
    std::string music;
};

// Converts `input` into a fresh folder inside the videos' folder.
Conversion Convert(const std::string& input, std::vector<std::string> options = {}) {
    Conversion c;
    c.outdir = c.folder->path() + "/show";
    // The paths go last and the program goes first, so with --threshold the command is kTool,
    // --threshold, --files, input, outdir.
    options.insert(options.end(), {"--files", input, c.outdir});
    options.insert(options.begin(), kTool);
    c.run = RunTool(options);
    // The output is read without a look at the exit status. Tests therefore assert run.status
    // before they rely on frames or music.
    c.frames = SplitFrames(ReadFile(c.outdir + "/frames.txt"));
    c.music = ReadFile(c.outdir + "/music.mp3");
    return c;
}

// Seconds of sound in the MP3 after its ID3 tag; each frame must be MPEG-1 Layer III,
// 192 kbit/s, 44.1 kHz, joint stereo, and frames must fill the file to its end.
double CheckShowMusic(const std::string& music) {
    const std::uint64_t tag = Id3v2TagSize(music, 0);
    EXPECT_GT(tag, 0u) << "no ID3v2 tag first";
    // The length 5 is given because the literal holds a NUL: built from the bare pointer, the
    // string would end after \x04 and the revision byte would go unchecked.
    EXPECT_EQ(music.substr(0, 5), std::string("ID3\x04\x00", 5)) << "not ID3v2.4";
    std::uint64_t stopped_at = 0;
    // The walk begins right behind the tag and goes from frame to frame. Stray bytes between
    // frames or a cut last frame leave stopped_at short of the file's size.
    const std::vector<Mp3FrameHeader> frames = WalkMp3Frames(music, tag, stopped_at);
    EXPECT_EQ(stopped_at, music.size()) << "not an MP3 frame at byte " << stopped_at;
    for (const Mp3FrameHeader& f : frames) {
        EXPECT_EQ(f.version, 1);
        EXPECT_EQ(f.layer, 3);
        EXPECT_EQ(f.bitrate_kbps, 192);
        EXPECT_EQ(f.sample_rate, show_format::kSampleRate);
        EXPECT_EQ(f.channel_mode, 1) << "not joint stereo";
        // One bad header is enough: without the break a wrong bit rate would be reported again for
        // the following frames. HasFailure also sees earlier failures of the same test, and then
        // the loop ends after its first frame.
        if (testing::Test::HasFailure()) break;
    }
    // An MPEG-1 Layer III frame holds 1152 samples, about 26.1 ms at 44.1 kHz. Three seconds thus
    // take 115 frames (3.004 s), and a limit of 3.15 s allows 120 at most.
    return frames.size() * 1152.0 / show_format::kSampleRate;
}

// Makes two conversions once per suite, for its tests to share and leave unchanged.
// MakeShowOptions inherits the suite setup, so its suite makes its own pair in the same static
// pointers after this class's suite has deleted its pair, or the other way round.
class MakeShow : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        baseline_ = new Conversion(Convert(MovingVideo()));
        threshold_ = new Conversion(Convert(MovingVideo(), {"--threshold"}));
    }
    static void TearDownTestSuite() {
        delete baseline_;
        delete threshold_;
    }
    static Conversion* baseline_;   // the default style
    static Conversion* threshold_;  // lit or dark, the style the cell options below change
};

Conversion* MakeShow::baseline_ = nullptr;
Conversion* MakeShow::threshold_ = nullptr;

TEST_F(MakeShow, MakesOneFramePerPeriodOfTheTrack) {
    const Conversion& c = *baseline_;
    ASSERT_EQ(c.run.status, 0) << c.run.err;
    EXPECT_EQ(c.run.err, "") << "no progress bar or notes when stderr is not a terminal";
    // 3000 / 61.64 is 48.67, so the last period is kept although the track ends inside it.
    ASSERT_EQ(c.frames.size(), 49u) << "round(3000 ms / 61.64 ms)";
    // FrameFault returns an empty text for a good frame. ASSERT stops at the first bad one, as the
    // rest would probably repeat the same fault.
    for (const std::string& frame : c.frames) ASSERT_EQ(FrameFault(frame, kPrintable), "");
    // The whole listing is compared, so a temporary file left beside the two outputs fails the
    // test as well.
    EXPECT_EQ(FolderEntries(c.outdir), (std::vector<std::string>{"frames.txt", "music.mp3"}));
}

TEST_F(MakeShow, FramesFollowTheMovingPicture) {
    const Conversion& c = *baseline_;
    const std::set<std::string> distinct(c.frames.begin(), c.frames.end());
    EXPECT_GT(distinct.size(), 40u) << "the pattern moves in every frame";
    // Lit or dark, the pattern lights a fair share of the cells; drawn by shapes, it takes many
    // characters.
    size_t lit = 0;
    // The threshold style is counted here because its cells are either '*' or a space; in the
    // default style a lit cell can be many characters.
    for (const std::string& frame : threshold_->frames) {
        lit += std::count(frame.begin(), frame.end(), '*');
    }
    // With no frames at all this is 0.0 / 0.0, not a number, and both comparisons below fail as
    // they should.
    const double share =
        double(lit) / (threshold_->frames.size() * double(show_format::kFrameCharacters));
    EXPECT_GT(share, 0.2);
    EXPECT_LT(share, 0.8);
    std::set<char> used;
    for (const std::string& frame : c.frames) used.insert(frame.begin(), frame.end());
    // The two-character style could not pass this, so the limit tells drawing by shapes from lit
    // or dark cells.
    EXPECT_GT(used.size(), 20u);
}

TEST_F(MakeShow, MusicIsTheSoundAsTaggedMp3) {
    const Conversion& c = *baseline_;
    const double seconds = CheckShowMusic(c.music);
    EXPECT_GE(seconds, 3.0);
    EXPECT_LT(seconds, 3.15) << "3 s of sound and the encoder's delay";
    // The tag reader takes unsigned bytes. It gets a view of c.music, which the suite keeps until
    // its teardown.
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.music.data());
    const auto tag = showgen::ReadId3v2Tag({bytes, c.music.size()});
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->major_version, 4);
    // An assertion, because the next lines index the first frame. The title must come first in the
    // tag, not just somewhere in it.
    ASSERT_FALSE(tag->frames.empty());
    EXPECT_EQ(tag->frames[0].id, "TIT2");
    EXPECT_EQ(tag->frames[0].text, "Test Tone") << "the video's own title";
}

TEST_F(MakeShow, SummaryTellsTheFramesAndTheBuild) {
    const Conversion& c = *baseline_;
    // The tool gets outdir as the test built it, but the build command it prints must hold
    // absolute paths, so that it works from another folder.
    const std::string frames = fs::absolute(c.outdir + "/frames.txt").string();
    const std::string music = fs::absolute(c.outdir + "/music.mp3").string();
    // 49 periods of 61.64 ms make 3.02 s, shown to a tenth as 0:03.0.
    EXPECT_NE(c.run.out.find("49 frames (0:03.0)"), std::string::npos) << c.run.out;
    EXPECT_NE(c.run.out.find("cmake --preset linux"), std::string::npos) << c.run.out;
    EXPECT_NE(c.run.out.find("-DSTARSHOW_FRAMES=" + frames), std::string::npos) << c.run.out;
    EXPECT_NE(c.run.out.find("-DSTARSHOW_MUSIC=" + music), std::string::npos) << c.run.out;
}

// The baseline's text, each frame changed cell by cell.
std::vector<std::string> MapCells(const std::vector<std::string>& frames, char lit, char dark) {
    std::vector<std::string> mapped = frames;
    for (std::string& frame : mapped) {
        // One pass decides from the old character, so a swap cannot undo itself: "* *" mapped with
        // lit ' ' and dark '*' becomes " * ". Characters other than these two, such as line
        // breaks, stay as they are.
        for (char& c : frame) c = c == '*' ? lit : c == ' ' ? dark : c;
    }
    return mapped;
}

// One set of options and what it must do to the frames. An exact expectation is possible just for
// styles that rename the threshold cells; dithering and shapes choose characters anew.
struct OptionCase {
    const char* name;
    std::vector<std::string> options;
    std::string allowed;  // the characters frames may hold
    // What the frames must be, made from the baseline's; none when they must only differ.
    std::function<std::vector<std::string>(const std::vector<std::string>&)> expected;
};

// GoogleTest finds this by the argument's type and prints the case's name in failures instead of
// the raw bytes of the struct. It must stay in the struct's namespace.
void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the shared conversions of MakeShow with a parameter, so a case runs the tool once more and
// compares the result with frames already made.
class MakeShowOptions : public MakeShow, public testing::WithParamInterface<OptionCase> {};

TEST_P(MakeShowOptions, ChangeTheTextAsTold) {
    const OptionCase& o = GetParam();
    const Conversion c = Convert(MovingVideo(), o.options);
    ASSERT_EQ(c.run.status, 0) << c.run.err;
    ASSERT_EQ(c.frames.size(), threshold_->frames.size());
    for (const std::string& frame : c.frames) ASSERT_EQ(FrameFault(frame, o.allowed), "");
    if (o.expected) {
        // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print the frames
        // themselves.
        EXPECT_TRUE(c.frames == o.expected(threshold_->frames));
    } else {
        // Differing from one style is not enough: an ignored --dither would still give the default
        // frames, and a wrongly chosen style could give the threshold frames.
        EXPECT_FALSE(c.frames == threshold_->frames);
        EXPECT_FALSE(c.frames == baseline_->frames);
    }
}

// InvertedChars shows how the options combine: "@-" makes '@' lit and '-' dark, then --invert
// swaps them, so a baseline '*' must come out as '-'. The order of options does not matter there.
// ShapesWithFewerCharacters allows a space that --chars does not list, as blank cells remain
// possible. The last argument names the tests, and GoogleTest needs these names unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Options, MakeShowOptions,
    testing::Values(
        // The 4:3 pattern fills the grid, so inverting swaps every cell.
        OptionCase{"Invert",
                   {"--threshold", "--invert"},
                   "* ",
                   [](const auto& f) { return MapCells(f, ' ', '*'); }},
        OptionCase{"Chars",
                   {"--threshold", "--chars", "#."},
                   "#.",
                   [](const auto& f) { return MapCells(f, '#', '.'); }},
        OptionCase{"InvertedChars",
                   {"--invert", "--chars", "@-", "--threshold"},
                   "@-",
                   [](const auto& f) { return MapCells(f, '-', '@'); }},
        OptionCase{"Dither", {"--dither"}, "* ", nullptr},
        OptionCase{"ShapesInverted", {"--invert"}, kPrintable, nullptr},
        OptionCase{"ShapesWithFewerCharacters", {"--chars", "/\\|-_#"}, "/\\|-_# ", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MakeShow, StartAndEndChooseThePart) {
    // The two times use different notations on purpose of coverage: plain seconds and minutes with
    // a fraction. From 1 s to 2.5 s leaves 1500 ms, and 1500 / 61.64 is 24.3, rounded down to 24.
    const Conversion c = Convert(MovingVideo(), {"--start", "1", "--end", "0:02.5"});
    ASSERT_EQ(c.run.status, 0) << c.run.err;
    EXPECT_EQ(c.frames.size(), 24u) << "round(1500 ms / 61.64 ms)";
    const double seconds = CheckShowMusic(c.music);
    // The bounds allow 58 to 63 MP3 frames, 1.515 s to 1.646 s.
    EXPECT_GE(seconds, 1.5);
    EXPECT_LT(seconds, 1.65);
    EXPECT_NE(c.frames[0], baseline_->frames[0]) << "the part starts 1 s in";
}

TEST_F(MakeShow, VideoWithoutSoundGetsSilenceOfItsLength) {
    const Conversion c = Convert(SilentVideo());
    ASSERT_EQ(c.run.status, 0) << c.run.err;
    // Missing sound is a note, not a fault: the status is 0 and the text goes to stderr, which
    // stays empty for a video with sound.
    EXPECT_NE(c.run.err.find("has no sound"), std::string::npos) << c.run.err;
    EXPECT_NE(c.run.err.find("silence"), std::string::npos) << c.run.err;
    EXPECT_EQ(c.frames.size(), 49u) << "the frames follow the video's own length";
    EXPECT_TRUE(c.frames == baseline_->frames) << "the same picture as with sound";
    const double seconds = CheckShowMusic(c.music);
    EXPECT_GE(seconds, 3.0);
    EXPECT_LT(seconds, 3.15);
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.music.data());
    const auto tag = showgen::ReadId3v2Tag({bytes, c.music.size()});
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(tag->frames[0].text, "silent") << "titled after the file without a title";
}

// Where the output is to go: a folder that does not exist yet, or a path below a regular file,
// where no folder can be made.
enum class Outdir { kFresh, kUnderAFile };

// The input is a function, not a path, so a case's video is asked for when its test runs and not
// when the table is built.
struct FaultCase {
    const char* name;
    const std::string& (*input)();  // null: a file that does not exist
    Outdir outdir;
    const char* fault;  // a part of the one line the tool writes
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class MakeShowFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(MakeShowFaults, NameTheFaultAndWriteNothing) {
    const FaultCase& f = GetParam();
    const std::string input = f.input ? f.input() : VideoFolder() + "/missing.mp4";
    const test::TempFolder base_folder;
    const std::string& base = base_folder.path();
    std::string outdir = base + "/show";
    if (f.outdir == Outdir::kUnderAFile) {
        // The unnamed stream is closed at the end of this statement, so the file is on disk before
        // the tool starts.
        std::ofstream(base + "/a-file") << "x";
        outdir = base + "/a-file/show";
    }
    const RunResult r = RunTool({kTool, "--files", input, outdir});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("make-show: ")) << r.err;
    // Exactly one line break: ffmpeg's own output, often several lines, must be boiled down to a
    // single message.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(f.fault), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(" @ 0x"), std::string::npos) << "ffmpeg's internal address: " << r.err;
    // The message must name the path at fault, which is the output when that cannot be written and
    // the input otherwise.
    const std::string named = f.outdir == Outdir::kUnderAFile ? outdir : input;
    EXPECT_NE(r.err.find(named), std::string::npos) << "names " << named << ": " << r.err;
    const auto left = FolderEntries(base);
    EXPECT_EQ(left, f.outdir == Outdir::kUnderAFile ? std::vector<std::string>{"a-file"}
                                                    : std::vector<std::string>{})
        << "left output behind";
}

// The hour-long case lasts 3700 s, which is 3600 + 60 + 40 and so reads 1:01:40.0. MissingInput
// has no function, so the test makes up a path for it.
INSTANTIATE_TEST_SUITE_P(
    Faults, MakeShowFaults,
    testing::Values(FaultCase{"NotAVideo", &NotAVideo, Outdir::kFresh, "ffmpeg cannot read it"},
                    FaultCase{"BrokenMp4", &BrokenMp4, Outdir::kFresh,
                              "ffmpeg cannot read it (moov atom not found)"},
                    FaultCase{"MissingInput", nullptr, Outdir::kFresh, "No such file"},
                    FaultCase{"LongerThanAnHour", &HourLongVideo, Outdir::kFresh,
                              "longer than one hour (1:01:40.0)"},
                    FaultCase{"OutdirUnderAFile", &MovingVideo, Outdir::kUnderAFile,
                              "cannot write the show there"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MakeShow, ReplacesAnExistingShowOnlyWhole) {
    const test::TempFolder outfolder;
    const std::string& outdir = outfolder.path();
    std::ofstream(outdir + "/frames.txt") << "old frames";
    std::ofstream(outdir + "/music.mp3") << "old music";

    // A refused input must leave the earlier pair of files as it was, content included, with no
    // temporary file beside it.
    const RunResult failed = RunTool({kTool, "--files", HourLongVideo(), outdir});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(ReadFile(outdir + "/frames.txt"), "old frames");
    EXPECT_EQ(ReadFile(outdir + "/music.mp3"), "old music");
    EXPECT_EQ(FolderEntries(outdir), (std::vector<std::string>{"frames.txt", "music.mp3"}));

    const RunResult done = RunTool({kTool, "--files", MovingVideo(), outdir});
    ASSERT_EQ(done.status, 0) << done.err;
    // The same video with the same options gives the baseline's frames, which proves that the old
    // text is gone entirely.
    EXPECT_EQ(SplitFrames(ReadFile(outdir + "/frames.txt")), baseline_->frames);
    EXPECT_EQ(FolderEntries(outdir), (std::vector<std::string>{"frames.txt", "music.mp3"}));
}

TEST_F(MakeShow, InterruptedConversionLeavesNothing) {
    const test::TempFolder base_folder;
    const std::string& base = base_folder.path();
    const std::string outdir = base + "/show";
    // Start returns while the tool still runs. The ten-minute video gives the signal time to
    // arrive before the conversion is done.
    const pid_t tool = Start({kTool, "--files", TenMinuteVideo(), outdir});
    // Wait for the conversion to be under way: its temporary files exist.
    bool under_way = false;
    // Up to 2000 rounds with 5 ms of sleep, so at least ten seconds pass before the test gives up.
    // A name with a leading dot marks a temporary file.
    for (int i = 0; i < 2000 && !under_way; ++i) {
        for (const std::string& name : FolderEntries(outdir)) under_way |= name[0] == '.';
        if (!under_way) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(under_way) << "the conversion never started";
    kill(tool, SIGINT);
    // SIGINT is 2, so this is 130, the status a shell reports for an interrupted program. Wait
    // must come before the folder is listed, or the cleanup might still be going on.
    EXPECT_EQ(Wait(tool), 128 + SIGINT);
    EXPECT_EQ(FolderEntries(base), std::vector<std::string>{}) << "left output behind";
}

}  // namespace
}  // namespace maketest
