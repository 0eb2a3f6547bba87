// The programs of both builds run under Wine with the real system services: the show through a
// pipe, the framework failure, the resource lookup by type name, and programs make-show wrote,
// one in colour.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <thread>
#include <tuple>

#include "cell_colour.h"
#include "fixture_frames.h"
#include "show_expectations.h"
#include "show_format.h"
#include "show_media.h"
#include "temp_folder.h"
#include "tmux_pane.h"
#include "windows_builds.h"

namespace {

// The C runtime writes "\n" to a pipe as "\r\n" (text mode), as on Windows.
std::string WindowsLines(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

class WineRun : public windows::PlayedBy {
  protected:
    void SetUp() override { SKIP_UNLESS_WINE_RUNS(build()); }

    const test::TempFolder folder_;
    const std::string dir_ = folder_.path();
};

TEST_P(WineRun, ShowPlaysEveryFrameInOrderThenSaysGoodbyeAndLeavesNoFiles) {
    const test::PipedResult r =
        windows::RunUnderWine(build(), windows::Program(build(), "starshow_fixture5"), dir_);
    EXPECT_EQ(test::ShellStatus(r.status), 0) << r.err;

    // Into a pipe, as on Linux, each clear is a form feed; after the closing message comes the
    // interpreter's pause prompt.
    std::string show;
    for (int i = 0; i < 5; ++i) show += fixture::FrameCharacters(i) + "\f";
    show += WindowsLines(test::kClosingMessage);
    ASSERT_GE(r.out.size(), show.size());
    EXPECT_EQ(r.out.substr(0, show.size()), show);
    EXPECT_NE(r.out.find("Press any key", show.size()), std::string::npos)
        << r.out.substr(show.size());
    EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "the program left files behind";
}

TEST_P(WineRun, WithoutApplicationObjectReportsFrameworkFailureAndExits1) {
    std::ofstream(dir_ + "/2.mp3") << "the user's own file";
    const test::PipedResult r =
        windows::RunUnderWine(build(), windows::Program(build(), "starshow_no_application"), dir_);
    EXPECT_EQ(test::ShellStatus(r.status), 1);
    EXPECT_NE(r.err.find(WindowsLines(test::kFatalError)), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find('*'), std::string::npos) << "a frame was drawn";
    EXPECT_EQ(r.out.find("Thanks for watching"), std::string::npos);
    std::ifstream kept(dir_ + "/2.mp3");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's own file");
}

// The show's own temporary files in the users' temporary folders of the prefix.
std::vector<std::filesystem::path> OwnTemporaryFiles() {
    std::vector<std::filesystem::path> found;
    for (const auto& user : std::filesystem::directory_iterator(WINE_PREFIX "/drive_c/users")) {
        const std::filesystem::path temp = user.path() / "Temp";
        if (!std::filesystem::is_directory(temp)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(temp)) {
            const std::string name = entry.path().filename();
            if (name.starts_with("starshow-") && name.ends_with(".mp3")) {
                found.push_back(entry.path());
            }
        }
    }
    return found;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WineTakenName : public testing::TestWithParam<std::tuple<const windows::Build*, bool>> {
  protected:
    void SetUp() override { SKIP_UNLESS_WINE_RUNS(build()); }
    const windows::Build& build() const { return *std::get<0>(GetParam()); }

    const test::TempFolder folder_;
    const std::string dir_ = folder_.path();
};

// A "2.mp3" of the user's (a file, or a folder) stays as it was; the track is played from a file
// of the show's own in the system's temporary folder, which is gone afterwards.
TEST_P(WineTakenName, IsLeftAloneAndTheTrackGoesToTheTemporaryFolder) {
    const bool folder = std::get<1>(GetParam());
    const std::string name = dir_ + "/2.mp3";
    if (folder) {
        std::filesystem::create_directory(name);
        std::ofstream(name + "/inside") << "kept";
    } else {
        std::ofstream(name) << "the user's own bytes";
    }
    ASSERT_TRUE(OwnTemporaryFiles().empty());
    std::future<test::PipedResult> run = std::async(std::launch::async, [&] {
        return windows::RunUnderWine(build(), windows::Program(build(), "starshow_fixture5"), dir_);
    });
    std::string own_track;
    while (run.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        const auto own = OwnTemporaryFiles();
        if (own.size() == 1 && own_track.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // written whole
            own_track = Read(own[0]);
        }
    }
    const test::PipedResult r = run.get();
    EXPECT_EQ(test::ShellStatus(r.status), 0) << r.err;
    EXPECT_NE(r.out.find("Thanks for watching"), std::string::npos);
    EXPECT_TRUE(own_track == Read(windows::Fixture("tone.mp3")))
        << "no file of the show's own with the track in the temporary folder";
    EXPECT_TRUE(OwnTemporaryFiles().empty()) << "the show's own file stays";
    if (folder) {
        EXPECT_EQ(Read(name + "/inside"), "kept");
    } else {
        EXPECT_EQ(Read(name), "the user's own bytes");
    }
    std::vector<std::string> entries;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
        entries.push_back(e.path().filename());
    }
    EXPECT_EQ(entries, std::vector<std::string>{"2.mp3"});
}

INSTANTIATE_TEST_SUITE_P(Existing, WineTakenName,
                         testing::Combine(testing::ValuesIn(windows::kPlayed), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)->short_name) +
                                    (std::get<1>(info.param) ? "Folder" : "File");
                         });

// Ctrl-C (Wine turns SIGINT into the console's Ctrl-C event) while the music plays: the show's
// file is deleted and the program ends as an interrupted console program
// (STATUS_CONTROL_C_EXIT, 0xC000013A, of which the exit status keeps the low byte).
TEST_P(WineRun, CtrlCWhileTheMusicPlaysRemovesTheShowsFile) {
    const std::string command = std::string("WINEPREFIX=" WINE_PREFIX " WINEDEBUG=-all ") +
                                build().wine +
                                " \"$0\" </dev/null >/dev/null & "
                                "for i in $(seq 200); do [ -e 2.mp3 ] && break; sleep 0.05; done; "
                                "kill -INT $!; wait $!; echo status=$?";
    const test::PipedResult r = test::RunPiped(
        "/bin/bash", {{"-c", command, windows::Program(build(), "starshow_fixture40")}, dir_, {}});
    EXPECT_EQ(r.out, "status=" + std::to_string(0xC000013A & 0xFF) + "\n") << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "the program left files behind";
}

std::string Hash(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::uint32_t hash = 2166136261u;
    for (unsigned char ch : bytes) hash = (hash ^ ch) * 16777619u;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return std::to_string(bytes.size()) + " " + text;
}

TEST_P(WineRun, ResourceLookupIgnoresTheCaseOfTheTypeAndGivesNothingForAnAbsentOne) {
    const std::string frames = Hash(windows::Fixture("frames5.txt"));
    const std::string music = Hash(windows::Fixture("tone.mp3"));
    const struct {
        const char* type;
        const char* id;
        std::string expected;  // "SIZE HASH" or "empty"
    } lookups[] = {
        {"txt", "102", frames},  {"TXT", "102", frames},  {"Txt", "102", frames},
        {"mp3", "103", music},   {"MP3", "103", music},   {"txt", "999", "empty"},
        {"mp3", "102", "empty"}, {"wav", "103", "empty"},
    };
    std::vector<std::string> args;
    std::string expected;
    for (const auto& l : lookups) {
        args.insert(args.end(), {l.type, l.id});
        expected += std::string(l.type) + " " + l.id + " " + l.expected + "\r\n";
    }
    const test::PipedResult r =
        windows::RunUnderWine(build(), windows::Program(build(), "resource_probe"), dir_, args);
    EXPECT_EQ(test::ShellStatus(r.status), 0) << r.err;
    EXPECT_EQ(r.out, expected);
}

// A program make-show wrote from the build's player: the first second of a real clip, every
// frame in order, then the goodbye.
TEST_P(WineRun, MadeProgramPlaysTheClipFrameByFrameThenSaysGoodbye) {
    const std::string text = Read(MADE_DIR "/clip-files/frames.txt");
    ASSERT_EQ(text.size() % show_format::kFrameBytes, 0u);
    std::string show;
    for (size_t frame = 0; frame < text.size(); frame += show_format::kFrameBytes) {
        for (int row = 0; row < show_format::kRows; ++row) {
            show +=
                text.substr(frame + size_t(row) * show_format::kLineBytes, show_format::kColumns);
        }
        show += '\f';  // the clear, in a pipe
    }
    show += WindowsLines(test::kClosingMessage);
    const std::string made =
        std::string(MADE_DIR "/clip-") + (&build() == &windows::kX86 ? "x86" : "x64") + ".exe";
    const test::PipedResult r = windows::RunUnderWine(build(), made, dir_);
    EXPECT_EQ(test::ShellStatus(r.status), 0) << r.err;
    ASSERT_GE(r.out.size(), show.size());
    EXPECT_TRUE(r.out.substr(0, show.size()) == show) << "not the clip's frames in order";
    EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "the program left files behind";
}

// The console colour a Wine console in a terminal shows a cell's attribute as: 30-37 and 90-97
// with red and blue swapped, the default foreground for the console's grey.
int ConsoleColourOf(const std::string& sgr) {
    static constexpr int kConsole[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (sgr.empty()) return 7;
    if (sgr.size() != 2 || (sgr[0] != '3' && sgr[0] != '9')) return -1;
    return (sgr[0] == '9' ? 8 : 0) + kConsole[sgr[1] - '0'];
}

// A program made in colour, in Wine's console in a terminal: each cell in the nearest of the
// console's 16 colours, as its attributes show them.
TEST_P(WineRun, ColouredProgramDrawsEachCellInTheNearestConsoleColour) {
    using namespace show_format;
    const std::string made = std::string(MADE_DIR "/clip-colour-") +
                             (&build() == &windows::kX86 ? "x86" : "x64") + ".exe";
    const std::string bytes = Read(made);
    const program_media::ShowMedia media = program_media::ReadShowMedia(bytes);
    ASSERT_TRUE(media.colours);
    const test::TmuxPane pane(dir_,
                              "cd " + dir_ + " && WINEPREFIX=" WINE_PREFIX " WINEDEBUG=-all " +
                                  build().wine + " " + made + "; sleep 30",
                              kColumns, kRows);
    // A screen that shows one whole frame: looked for until one is seen, for as long as a loaded
    // machine may take to start Wine and paint.
    int checked = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (checked == 0 && std::chrono::steady_clock::now() < deadline) {
        const test::ColouredScreen shown =
            test::ParseCapture(pane.Run("capture-pane -p -e -t 0"), kColumns);
        for (size_t frame = 0; frame < media.frames.size() / kFrameBytes && checked == 0; ++frame) {
            bool same = shown.rows.size() >= size_t(kRows);
            for (int r = 0; same && r < kRows; ++r) {
                same = shown.rows[size_t(r)].substr(0, kColumns) ==
                       media.frames.substr(frame * kFrameBytes + size_t(r) * kLineBytes, kColumns);
            }
            if (!same) continue;
            for (int r = 0; r < kRows; ++r) {
                for (int c = 0; c < kColumns; ++c) {
                    const size_t cell = size_t(r * kColumns + c);
                    if (media.frames[frame * kFrameBytes + size_t(r) * kLineBytes + size_t(c)] ==
                        ' ') {
                        continue;
                    }
                    const auto* rgb = reinterpret_cast<const unsigned char*>(
                        media.colours->data() + frame * kFrameColourBytes + cell * kColourBytes);
                    EXPECT_EQ(ConsoleColourOf(shown.colours[size_t(r)][size_t(c)]),
                              platform::NearestConsoleColour(platform::RgbColour(rgb)))
                        << "frame " << frame << " row " << r << " column " << c;
                    ++checked;
                }
            }
        }
        if (checked == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GT(checked, 100) << "no whole frame was seen";
}

INSTANTIATE_TEST_SUITE_P(Builds, WineRun, testing::ValuesIn(windows::kPlayed), windows::BuildName);

}  // namespace
