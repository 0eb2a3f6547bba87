// The command line: times, characters, options and the faults it reports.
#include "options.h"

#include <gtest/gtest.h>

#include "media_probe.h"
#include "outputs.h"

namespace makeshow {
namespace {

// A text and the seconds it stands for; nullopt means that ParseTime must refuse it.
struct TimeCase {
    const char* text;
    std::optional<double> seconds;
};

// The quotes keep the empty text visible in a failure message.
void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseTimeTest : public testing::TestWithParam<TimeCase> {};

TEST_P(ParseTimeTest, ReadsSecondsMinutesAndHours) {
    const std::optional<double> seconds = ParseTime(GetParam().text);
    // Settles first whether there is a value, so that below both sides have one to dereference. It
    // also catches a bad text that is accepted.
    ASSERT_EQ(seconds.has_value(), GetParam().seconds.has_value()) << GetParam().text;
    if (seconds) {
        EXPECT_DOUBLE_EQ(*seconds, *GetParam().seconds) << GetParam().text;
    }
}

// 1:02:03.5 is 3600 + 120 + 3.5 = 3723.5. The cases fix the rules: a lone number may pass 59 (90)
// but a part after a colon may not (1:60), a fraction belongs to the last part (1.5:00 is
// refused), no part may be empty, and there are three parts at most. Signs and units are refused
// too.
INSTANTIATE_TEST_SUITE_P(
    Times, ParseTimeTest,
    testing::Values(TimeCase{"0", 0.0}, TimeCase{"90", 90.0}, TimeCase{"12.5", 12.5},
                    TimeCase{"1:30", 90.0}, TimeCase{"1:02:03.5", 3723.5}, TimeCase{"0:00:00", 0.0},
                    TimeCase{"", std::nullopt}, TimeCase{"-3", std::nullopt},
                    TimeCase{"abc", std::nullopt}, TimeCase{"1:", std::nullopt},
                    TimeCase{":30", std::nullopt}, TimeCase{"1:60", std::nullopt},
                    TimeCase{"1.5:00", std::nullopt}, TimeCase{"1:2:3:4", std::nullopt},
                    TimeCase{"3s", std::nullopt}));

TEST(FormatTime, ShowsMinutesOrHours) {
    EXPECT_EQ(FormatTime(3.02), "0:03.0");
    // 125.26 is two minutes and 5.26 s, rounded to a tenth; the seconds are padded to two digits.
    EXPECT_EQ(FormatTime(125.26), "2:05.3");
    // From an hour on a third part appears, and the minutes are padded as well: 3700 is 3600 + 60
    // + 40.
    EXPECT_EQ(FormatTime(3700), "1:01:40.0");
}

// A command line without the program's name, and a piece of the message it must cause. Matching a
// piece leaves the rest of the wording free.
struct OptionsCase {
    const char* name;
    std::vector<std::string> args;
    const char* error;  // a part of the fault; empty when the line is fine
};

void PrintTo(const OptionsCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseOptionsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(ParseOptionsTest, AcceptsOrNamesTheFault) {
    const ParsedOptions parsed = ParseOptions(GetParam().args);
    // A good line needs its own branch: searching for an empty text succeeds in any string, so the
    // check below would let every fault pass.
    if (*GetParam().error == '\0') {
        EXPECT_EQ(parsed.error, "");
    } else {
        EXPECT_NE(parsed.error.find(GetParam().error), std::string::npos) << parsed.error;
    }
}

// Cases for a missing value put the option last, where nothing follows that could be taken as its
// value. CharsNul gives its length, since the literal alone would end at the NUL. The count of
// characters depends on the style: --threshold and --dither want exactly two, while shapes take
// any number from one up, so "/\\|-_ " is fine without them. In Everything the end, 90 s, lies
// after the start, 1:00 or 60 s.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseOptionsTest,
    testing::Values(
        OptionsCase{"Plain", {"in.mp4", "out"}, ""},
        OptionsCase{"Everything",
                    {"--dither", "--invert", "--chars", "#.", "--start", "1:00", "--end", "90",
                     "--build", "--windows", "--build-dir", "b", "in.mp4", "out"},
                    ""},
        OptionsCase{"NoOutdir", {"in.mp4"}, "needs an INPUT and an OUT"},
        OptionsCase{"ThreePaths", {"a", "b", "c"}, "needs an INPUT and an OUT"},
        OptionsCase{"Unknown", {"--fast", "in.mp4", "out"}, "unknown option --fast"},
        OptionsCase{"CharsMissing", {"in.mp4", "out", "--chars"}, "--chars needs a value"},
        OptionsCase{"CharsNul", {"--chars", std::string("*\0", 2), "in", "out"}, "NUL"},
        OptionsCase{"CharsLineBreak", {"--chars", "*\n", "in", "out"}, "line break"},
        OptionsCase{
            "CharsTooMany", {"--threshold", "--chars", "*- ", "in", "out"}, "two characters"},
        OptionsCase{
            "CharsTooFewForDither", {"--chars", "*", "--dither", "in", "out"}, "two characters"},
        OptionsCase{"CharsManyForShapes", {"--chars", "/\\|-_ ", "in", "out"}, ""},
        OptionsCase{"CharsNoneForShapes", {"--chars", "", "in", "out"}, "at least one character"},
        OptionsCase{"BadTime", {"--start", "soon", "in", "out"}, "not a time"},
        OptionsCase{"Both", {"--both", "in.mp4", "out"}, ""},
        OptionsCase{
            "BothAsFiles", {"--both", "--files", "in.mp4", "out"}, "--both writes programs"},
        OptionsCase{"ShowFiles", {"--frames", "f.txt", "--music", "m.mp3", "out"}, ""},
        OptionsCase{
            "FramesAlone", {"--frames", "f.txt", "out"}, "--frames and --music go together"},
        OptionsCase{"ShowFilesAndVideo",
                    {"--frames", "f.txt", "--music", "m.mp3", "in.mp4", "out"},
                    "only OUT follows"},
        OptionsCase{"ShowFilesAsFiles",
                    {"--files", "--frames", "f.txt", "--music", "m.mp3", "out"},
                    "not the show's files"},
        OptionsCase{"PlayerMissing", {"in.mp4", "out", "--linux-player"}, "needs a value"},
        OptionsCase{"Web", {"--web", "in.mp4", "out"}, ""},
        OptionsCase{
            "EveryOutput", {"--web", "--video", "--scale", "2", "--both", "in.mp4", "out"}, ""},
        OptionsCase{
            "WebFromShowFiles", {"--web", "--frames", "f.txt", "--music", "m.mp3", "out"}, ""},
        OptionsCase{"WebAsFiles", {"--web", "--files", "in.mp4", "out"}, "--files writes"},
        OptionsCase{"VideoBuilt", {"--video", "--build", "in.mp4", "out"}, "--files writes"},
        OptionsCase{"ScaleWithoutVideo", {"--web", "--scale", "2", "in", "out"}, "with --video"},
        OptionsCase{"ScaleMissing", {"--video", "in", "out", "--scale"}, "needs a value"},
        OptionsCase{"ScaleZero", {"--video", "--scale", "0", "in", "out"}, "a whole number"},
        OptionsCase{"ScaleFraction", {"--video", "--scale", "1.5", "in", "out"}, "a whole number"},
        OptionsCase{"ScaleTooBig", {"--video", "--scale", "9", "in", "out"}, "a whole number"},
        OptionsCase{"ScaleWords", {"--video", "--scale", "two", "in", "out"}, "a whole number"},
        OptionsCase{"EndBeforeStart",
                    {"--start", "20", "--end", "10", "in", "out"},
                    "--end must come after --start"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseOptions, FillsTheOptions) {
    // The options are moved out of the temporary result, so o stays valid after this statement.
    // The error is left aside here; ParseOptionsTest covers it.
    const Options o = ParseOptions({"--dither", "--invert", "--chars", "#.", "--start", "1:00",
                                    "--end", "90", "--windows", "in.mp4", "out"})
                          .options;
    EXPECT_EQ(o.input, "in.mp4");
    EXPECT_EQ(o.output, "out");
    EXPECT_EQ(o.shading, Shading::kDither);
    EXPECT_TRUE(o.invert);
    // Of the two characters in "#.", the first is for lit cells and the second for dark ones.
    // --invert sets its own field and does not swap them here.
    EXPECT_EQ(o.lit, '#');
    EXPECT_EQ(o.dark, '.');
    // Both notations end up as seconds: 1:00 is 60 and 90 stays 90. Such whole numbers are exact
    // in a double, so plain equality will do.
    EXPECT_EQ(o.start, 60.0);
    EXPECT_EQ(o.end, 90.0);
    EXPECT_FALSE(o.build);
    EXPECT_FALSE(o.for_linux) << "--windows writes the Windows program alone";
    EXPECT_TRUE(o.for_windows);

    // With nothing but the two paths, the fields must hold the defaults the tool works with.
    const Options defaults = ParseOptions({"in.mp4", "out"}).options;
    EXPECT_EQ(defaults.shading, Shading::kShapes);
    EXPECT_EQ(defaults.charset, "") << "every printable character";
    EXPECT_FALSE(defaults.invert);
    EXPECT_EQ(defaults.lit, '*');
    EXPECT_EQ(defaults.dark, ' ');
    EXPECT_FALSE(defaults.build);
    // Help must be noticed although the two paths are missing.
    EXPECT_TRUE(ParseOptions({"--help"}).options.help);

    // In the shapes style --chars fills the charset instead, and three characters are allowed.
    const Options shapes = ParseOptions({"--chars", "#/\\", "in.mp4", "out"}).options;
    EXPECT_EQ(shapes.charset, "#/\\");
    EXPECT_EQ(shapes.lit, '*') << "the lit and dark characters are for the other styles";
}

// A command line and the outputs it must select. The four flags stand in the order Linux, Windows,
// web, video; scale is 1 when not given.
struct OutputsCase {
    const char* name;
    std::vector<std::string> args;
    bool linux_program, windows_program, web, video;
    int scale;
};

void PrintTo(const OutputsCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputsTest : public testing::TestWithParam<OutputsCase> {};

TEST_P(OutputsTest, WritesEveryOutputAskedForAndNoOther) {
    const OutputsCase& c = GetParam();
    const ParsedOptions parsed = ParseOptions(c.args);
    // Stops here on a refused line, whose options would say nothing about the outputs.
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.for_linux, c.linux_program);
    EXPECT_EQ(parsed.options.for_windows, c.windows_program);
    EXPECT_EQ(parsed.options.web, c.web);
    EXPECT_EQ(parsed.options.video, c.video);
    EXPECT_EQ(parsed.options.scale, c.scale);
}

// The Linux program is written when no output is asked for. Naming another output drops it, so
// --web alone gives just the page, and --windows --web gives two outputs without it; --both brings
// it back. Scaled puts --scale ahead of --video to show that their order is free.
INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputsTest,
    testing::Values(
        OutputsCase{"Default", {"in", "out"}, true, false, false, false, 1},
        OutputsCase{"Web", {"--web", "in", "out"}, false, false, true, false, 1},
        OutputsCase{"Video", {"--video", "in", "out"}, false, false, false, true, 1},
        OutputsCase{
            "Scaled", {"--scale", "2", "--video", "in", "out"}, false, false, false, true, 2},
        OutputsCase{"WebAndVideo", {"--web", "--video", "in", "out"}, false, false, true, true, 1},
        OutputsCase{
            "WebAndWindows", {"--windows", "--web", "in", "out"}, false, true, true, false, 1},
        OutputsCase{
            "Everything", {"--both", "--web", "--video", "in", "out"}, true, true, true, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// One command line and the name each kind of output would get from it, whether or not the line
// asks for that output.
struct NameCase {
    std::vector<std::string> args;
    const char* linux_program;
    const char* windows_program;
    const char* web;
    const char* video;
};

TEST(OutputNames, AddTheExtensionUnlessOutHasItAndKeepTheLinuxNameBare) {
    // An extension that OUT already has is not added twice, whatever its case: show.HTML stays as
    // it is for the page but becomes show.HTML.exe for Windows. The Linux program has no extension
    // of its own, so it gives way when another requested output takes OUT's exact name. With --web
    // --both, show.html goes to the page and the program becomes show, whereas show.mp4 stays with
    // the program, since no video is written.
    for (const NameCase& c : {
             NameCase{{"in", "show"}, "show", "show.exe", "show.html", "show.mp4"},
             NameCase{
                 {"in", "show.HTML"}, "show.HTML", "show.HTML.exe", "show.HTML", "show.HTML.mp4"},
             NameCase{{"--web", "--both", "in", "show.html"},
                      "show",
                      "show.html.exe",
                      "show.html",
                      "show.html.mp4"},
             NameCase{{"--video", "--both", "in", "show.mp4"},
                      "show",
                      "show.mp4.exe",
                      "show.mp4.html",
                      "show.mp4"},
             NameCase{
                 {"--both", "in", "show.exe"}, "show", "show.exe", "show.exe.html", "show.exe.mp4"},
             NameCase{{"--web", "--both", "in", "show.mp4"},
                      "show.mp4",
                      "show.mp4.exe",
                      "show.mp4.html",
                      "show.mp4"},
         }) {
        const Options o = ParseOptions(c.args).options;
        // LinuxName takes the whole options because its answer depends on which other outputs are
        // asked for; the other three need just OUT.
        EXPECT_EQ(LinuxName(o), c.linux_program) << o.output;
        EXPECT_EQ(WindowsName(o.output), c.windows_program) << o.output;
        EXPECT_EQ(WebName(o.output), c.web) << o.output;
        EXPECT_EQ(VideoName(o.output), c.video) << o.output;
    }
}

TEST(Usage, NamesEveryOutputOnTheLineOfTheFlagThatAsksForIt) {
    const std::string usage = Usage();
    // Goes through the tool's own table of outputs, so a new entry there is checked against the
    // parser and the usage text without a change here.
    for (const Output& output : Outputs()) {
        if (output.flag.empty()) continue;  // the default output, OUT itself
        const ParsedOptions parsed = ParseOptions({std::string(output.flag), "in", "OUT"});
        ASSERT_EQ(parsed.error, "") << output.flag;
        // The table holds a pointer to the member that the flag sets. The dot binds tighter than
        // .*, so output.asked is read first and then applied to the options.
        EXPECT_TRUE(parsed.options.*output.asked) << output.flag;
        // The line break and two spaces tie the match to the start of an entry, and the space
        // behind the flag keeps it from matching a longer flag with the same beginning.
        const size_t at = usage.find("\n  " + std::string(output.flag) + " ");
        ASSERT_NE(at, std::string::npos) << output.flag << " is not in the usage";
        // at is the line break before the entry. With breaks at 10 and 50, this takes 39
        // characters from 11 on, the line without either break. If no break follows, the length is
        // huge and substr stops at the end of the text.
        const std::string line = usage.substr(at + 1, usage.find('\n', at + 1) - at - 1);
        EXPECT_NE(line.find(output.name(parsed.options)), std::string::npos)
            << line << " does not name " << output.name(parsed.options);
    }
}

TEST(ParseOptions, TakesEverythingAfterADoubleDashAsThePaths) {
    // Tried with the double dash first and after an option, since options ahead of it must still
    // be read. Behind it even --out is a path.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--", "-clip.mp4", "--out"},
          {"--dither", "--", "-clip.mp4", "--out"}}) {
        const ParsedOptions parsed = ParseOptions(args);
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.options.input, "-clip.mp4");
        EXPECT_EQ(parsed.options.output, "--out");
    }
    EXPECT_NE(ParseOptions({"-clip.mp4", "out"}).error, "") << "a dash still starts an option";
}

TEST(ParseProbe, ReadsTheFirstVideoAndSoundStreams) {
    // The text has the dotted keys of ffprobe's flat output. The sound stream comes first, so the
    // video must be found by its type and not by its position. The second video stream has a width
    // of 64, which must not replace the 1920 of the first.
    const MediaInfo media = ParseProbe(
        "streams.stream.0.index=0\n"
        "streams.stream.0.codec_type=\"audio\"\n"
        "streams.stream.1.index=1\n"
        "streams.stream.1.codec_type=\"video\"\n"
        "streams.stream.1.width=1920\n"
        "streams.stream.1.height=1080\n"
        "streams.stream.1.sample_aspect_ratio=\"4:3\"\n"
        "streams.stream.1.side_data_list.side_data.0.rotation=-90\n"
        "streams.stream.2.codec_type=\"video\"\n"
        "streams.stream.2.width=64\n"
        "format.duration=\"12.500000\"\n"
        "format.tags.title=\"A \\\"quoted\\\" title\"\n"
        "format.tags.artist=\"Band\"\n");
    EXPECT_TRUE(media.has_video);
    EXPECT_TRUE(media.has_audio);
    EXPECT_EQ(media.width, 1920);
    EXPECT_EQ(media.height, 1080);
    // The shape of a pixel is given as a ratio, so 4:3 becomes 1.333.
    EXPECT_DOUBLE_EQ(media.sample_aspect, 4.0 / 3.0);
    EXPECT_EQ(media.rotation, -90);
    EXPECT_DOUBLE_EQ(media.duration, 12.5);
    // The quotes around the value are dropped and the escaped ones inside it become plain quotes.
    EXPECT_EQ(media.title, "A \"quoted\" title");
    EXPECT_EQ(media.artist, "Band");
}

TEST(ParseProbe, TellsOfMissingSoundAndUnknownPixelShape) {
    const MediaInfo media = ParseProbe(
        "streams.stream.0.codec_type=\"video\"\n"
        "streams.stream.0.width=320\n"
        "streams.stream.0.height=240\n"
        "streams.stream.0.sample_aspect_ratio=\"0:1\"\n"
        "format.duration=\"3.000000\"\n");
    EXPECT_TRUE(media.has_video);
    EXPECT_FALSE(media.has_audio);
    // 0:1 means that the shape is unknown. It must be read as square pixels, because a ratio of 0
    // would leave the picture without width.
    EXPECT_DOUBLE_EQ(media.sample_aspect, 1.0);
    EXPECT_TRUE(media.title.empty());
    // A duration without a stream is no video, so the format's lines alone must not set has_video.
    EXPECT_FALSE(ParseProbe("format.duration=\"3.0\"\n").has_video);
}

}  // namespace
}  // namespace makeshow
