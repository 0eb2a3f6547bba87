// What the show does with whatever is already called "2.mp3" in its folder: nothing. A file, a
// link or a folder of that name is left exactly as it was, and the music plays from a file of
// the show's own in the temporary folder, which is gone afterwards. The show never plays a file
// it did not write: where it can write nowhere, it runs silent.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "run.h"
#include "show_expectations.h"
#include "temp_folder.h"
#include "tone_analysis.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    return names;
}

enum class Existing { kFile, kLink, kFolder };

struct Case {
    const char* name;
    Existing existing;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ExistingTemporaryName : public testing::TestWithParam<Case> {};

TEST_P(ExistingTemporaryName, IsLeftAsItWasAndTheMusicPlaysFromTheShowsOwnFile) {
    SKIP_IF_MISSING(test::MissingPseudoTerminal());
    const test::TempFolder dir_folder;
    const std::string& dir = dir_folder.path();
    const test::TempFolder temporary_folder;
    const std::string& temporary = temporary_folder.path();
    const test::TempFolder elsewhere_folder;
    const std::string& elsewhere = elsewhere_folder.path();
    const std::string name = dir + "/2.mp3";
    const std::string target = elsewhere + "/precious.mp3";
    std::ofstream(target) << "precious";
    switch (GetParam().existing) {
        case Existing::kFile:
            std::ofstream(name) << "the user's own bytes";
            break;
        case Existing::kLink:
            fs::create_symlink(target, name);
            break;
        case Existing::kFolder:
            fs::create_directory(name);
            std::ofstream(name + "/inside") << "kept";
            break;
    }
    const std::string track = Read(TONE20_MP3);
    ASSERT_GT(track.size(), 100000u);

    // No sound anywhere: the file is written all the same.
    const test::TempFolder nowhere_folder;
    const std::string& nowhere = nowhere_folder.path();
    std::ofstream(nowhere + "/alsa.conf") << "";
    test::PtySession session(
        MUSIC40_PROGRAM,
        {{},
         dir,
         {"PULSE_SERVER=unix:" + nowhere + "/no-server",
          "ALSA_CONFIG_PATH=" + nowhere + "/alsa.conf", "TMPDIR=" + temporary}},
        80, 30);
    // The first picture is up: the show (40 pictures, 2.5 s) is running.
    ASSERT_TRUE(session.WaitFor("\x1b[?2026l", 5s));
    const std::vector<std::string> own = Entries(temporary);
    ASSERT_EQ(own.size(), 1u) << "no file of the show's own in the temporary folder";
    EXPECT_TRUE(own[0].starts_with("starshow-") && own[0].ends_with(".mp3")) << own[0];
    EXPECT_TRUE(Read(temporary + "/" + own[0]) == track) << "it does not hold the track";
    EXPECT_TRUE(session.WaitFor(test::kPausePrompt, 10s));
    // The prompt discards keys typed before it is ready for them: type until one counts.
    int status = -1;
    for (int i = 0; i < 20 && status == -1; ++i) {
        session.Type("x");
        status = session.Finish(250ms);
    }
    EXPECT_EQ(test::ShellStatus(status), 0);

    EXPECT_EQ(Entries(dir), std::vector<std::string>{"2.mp3"});
    EXPECT_TRUE(Entries(temporary).empty()) << "the show's own file stays";
    EXPECT_EQ(Read(target), "precious");
    switch (GetParam().existing) {
        case Existing::kFile:
            EXPECT_EQ(Read(name), "the user's own bytes");
            break;
        case Existing::kLink:
            EXPECT_EQ(fs::read_symlink(name), target);
            break;
        case Existing::kFolder:
            EXPECT_EQ(Read(name + "/inside"), "kept");
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExistingTemporaryName,
                         testing::Values(Case{"RegularFile", Existing::kFile},
                                         Case{"LinkToAFileElsewhere", Existing::kLink},
                                         Case{"Folder", Existing::kFolder}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// A folder that anyone may enter (and write to, when `writable`).
const std::string& Opened(const test::TempFolder& folder, bool writable) {
    chmod(folder.path().c_str(), writable ? 01777 : 0755);
    return folder.path();
}

struct UnwritableCase {
    const char* name;
    bool temporary_writable;
    double min_seconds, max_seconds;  // of the tone played
};

void PrintTo(const UnwritableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnwritableFolderWithATrack : public testing::TestWithParam<UnwritableCase> {};

// The user's "2.mp3" is a real track, of 20 s; the show's own is the two-second tone. ALSA's
// default device writes what it is given to a file, at once.
TEST_P(UnwritableFolderWithATrack, NeverPlaysTheUsersFile) {
    SKIP_IF_MISSING(test::MissingUserNobody());
    const UnwritableCase& c = GetParam();
    const test::TempFolder program_dir_folder;
    const std::string& program_dir = Opened(program_dir_folder, false);
    const std::string program = program_dir + "/starshow";
    fs::copy_file(FIXTURE40_PROGRAM, program);
    chmod(program.c_str(), 0755);
    const test::TempFolder dir_folder;
    const std::string& dir = Opened(dir_folder, true);
    fs::copy_file(TONE20_MP3, dir + "/2.mp3");
    chmod((dir + "/2.mp3").c_str(), 0644);
    chmod(dir.c_str(), 0555);
    const test::TempFolder temporary_folder;
    const std::string& temporary = Opened(temporary_folder, c.temporary_writable);
    const test::TempFolder sound_folder;
    const std::string& sound = Opened(sound_folder, true);
    const std::string played = sound + "/played.raw";
    std::ofstream(sound + "/alsa.conf")
        << "pcm.!default { type file slave.pcm { type null } file \"" << played
        << "\" format \"raw\" }\n";

    test::Options options{{},
                          dir,
                          {"PULSE_SERVER=unix:" + sound + "/no-server",
                           "ALSA_CONFIG_PATH=" + sound + "/alsa.conf", "TMPDIR=" + temporary}};
    options.unprivileged = true;
    const test::PipedResult r = test::RunPiped(program, options, "x");
    EXPECT_EQ(r.out, test::PipedShowOutput(40));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::ShellStatus(r.status), 0);

    std::vector<std::int16_t> left;
    {
        std::ifstream in(played, std::ios::binary);
        std::int16_t frame[2];
        while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0]);
    }
    const double seconds = test::FindTone(left).seconds;
    EXPECT_GE(seconds, c.min_seconds);
    EXPECT_LE(seconds, c.max_seconds);
    EXPECT_TRUE(Read(dir + "/2.mp3") == Read(TONE20_MP3)) << "the user's file was changed";
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"2.mp3"});
    EXPECT_TRUE(Entries(temporary).empty()) << "the show's own file stays";
    chmod(dir.c_str(), 0755);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableFolderWithATrack,
    testing::Values(UnwritableCase{"PlaysItsOwnFromTheTemporaryFolder", true, 1.8, 2.2},
                    UnwritableCase{"RunsSilentWhenNothingIsWritable", false, 0.0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
