// What the show does with whatever is already called "2.mp3" in its folder: a file is replaced
// by the track while the show runs, a link is replaced without touching what it points to, a
// folder is left alone (and the show goes on without music). Nothing of the program's stays.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "run.h"
#include "show_expectations.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

TEST_P(ExistingTemporaryName, IsHandledSafelyAndTheShowRuns) {
    const test::TempFolder folder;
    const std::string& dir = folder.path();
    const test::TempFolder elsewhere_folder;
    const std::string& elsewhere = elsewhere_folder.path();
    const std::string name = dir + "/2.mp3";
    const std::string target = elsewhere + "/precious.mp3";
    std::ofstream(target) << "precious";
    switch (GetParam().existing) {
        case Existing::kFile:
            std::ofstream(name) << "old bytes";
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
    test::PtySession session(MUSIC40_PROGRAM,
                             {{},
                              dir,
                              {"PULSE_SERVER=unix:" + nowhere + "/no-server",
                               "ALSA_CONFIG_PATH=" + nowhere + "/alsa.conf"}},
                             80, 30);
    // The first picture is up: the show (40 pictures, 2.5 s) is running.
    ASSERT_TRUE(session.WaitFor("\x1b[?2026l", 5s));
    if (GetParam().existing == Existing::kFolder) {
        EXPECT_TRUE(fs::is_directory(name));
    } else {
        EXPECT_FALSE(fs::is_symlink(name));
        EXPECT_TRUE(Read(name) == track) << "2.mp3 does not hold the track during the show";
    }
    EXPECT_TRUE(session.WaitFor(test::kPausePrompt, 10s));
    // The prompt discards keys typed before it is ready for them: type until one counts.
    int status = -1;
    for (int i = 0; i < 20 && status == -1; ++i) {
        session.Type("x");
        status = session.Finish(250ms);
    }
    EXPECT_EQ(test::ShellStatus(status), 0);

    EXPECT_EQ(Read(target), "precious");
    if (GetParam().existing == Existing::kFolder) {
        EXPECT_EQ(Read(name + "/inside"), "kept");
    } else {
        EXPECT_FALSE(fs::exists(fs::symlink_status(name))) << "the program's copy stays";
    }
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(entry.path(), name) << "left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExistingTemporaryName,
                         testing::Values(Case{"RegularFile", Existing::kFile},
                                         Case{"LinkToAFileElsewhere", Existing::kLink},
                                         Case{"Folder", Existing::kFolder}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
