// The 64-bit programs run under Wine with the real system services: the show through a pipe,
// the framework failure, and the resource lookup by type name.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "fixture_frames.h"
#include "show_expectations.h"
#include "temp_folder.h"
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

class WineRun : public testing::Test {
  protected:
    const test::TempFolder folder_;
    const std::string dir_ = folder_.path();
};

TEST_F(WineRun, ShowPlaysEveryFrameInOrderThenSaysGoodbyeAndLeavesNoFiles) {
    const test::PipedResult r =
        windows::RunUnderWine(windows::Program(windows::kX64, "starshow_fixture5"), dir_);
    EXPECT_EQ(test::ShellStatus(r.status), 0) << r.err;

    // The command interpreter writes nothing for "cls" into a pipe, so the frames follow each
    // other directly; after the closing message comes the interpreter's pause prompt.
    std::string show;
    for (int i = 0; i < 5; ++i) show += fixture::FrameCharacters(i);
    show += WindowsLines(test::kClosingMessage);
    ASSERT_GE(r.out.size(), show.size());
    EXPECT_EQ(r.out.substr(0, show.size()), show);
    EXPECT_NE(r.out.find("Press any key", show.size()), std::string::npos)
        << r.out.substr(show.size());
    EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "the program left files behind";
}

TEST_F(WineRun, WithoutApplicationObjectReportsFrameworkFailureAndExits1) {
    std::ofstream(dir_ + "/2.mp3") << "the user's own file";
    const test::PipedResult r =
        windows::RunUnderWine(windows::Program(windows::kX64, "starshow_no_application"), dir_);
    EXPECT_EQ(test::ShellStatus(r.status), 1);
    EXPECT_NE(r.err.find(WindowsLines(test::kFatalError)), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find('*'), std::string::npos) << "a frame was drawn";
    EXPECT_EQ(r.out.find("Thanks for watching"), std::string::npos);
    std::ifstream kept(dir_ + "/2.mp3");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's own file");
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

TEST_F(WineRun, ResourceLookupIgnoresTheCaseOfTheTypeAndGivesNothingForAnAbsentOne) {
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
        windows::RunUnderWine(windows::Program(windows::kX64, "resource_probe"), dir_, args);
    EXPECT_EQ(test::ShellStatus(r.status), 0) << r.err;
    EXPECT_EQ(r.out, expected);
}

}  // namespace
