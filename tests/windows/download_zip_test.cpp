// The Windows download: the zip CPack makes of the 32-bit build. Wine here cannot run 32-bit
// programs, so the zip's program is checked as a file, and the 64-bit build of the same sources
// plays the shipped show under Wine in its place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "show_format.h"
#include "temp_folder.h"
#include "windows_builds.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

unsigned Little(const std::string& bytes, size_t at, int size) {
    unsigned value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Windows line ends throughout: every line feed follows a carriage return.
bool WindowsLineEnds(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    }
    return text.find('\n') != std::string::npos;
}

class DownloadZip : public testing::Test {
  protected:
    test::PipedResult Run(const std::string& program, std::vector<std::string> args,
                          const std::string& directory = "") {
        return test::RunPiped(program, {std::move(args), directory, {}});
    }

    const test::TempFolder folder_;
    const std::string& dir_ = folder_.path();
};

TEST_F(DownloadZip, HoldsThe32BitProgramAReadMeAndTheLicence) {
    const test::PipedResult made =
        Run(CPACK, {"--config", std::string(WINDOWS_X86_DIR) + "/CPackConfig.cmake", "-B", dir_});
    const std::string zip = dir_ + "/starshow-" PACKAGE_VERSION "-win32.zip";
    ASSERT_TRUE(fs::exists(zip)) << made.out << made.err;

    std::vector<std::string> names = Lines(Run(CMAKE, {"-E", "tar", "tf", zip}).out);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"LICENSE.txt", "README.txt", "starshow.exe"}));

    const std::string out = dir_ + "/unpacked";
    fs::create_directory(out);
    ASSERT_EQ(test::ShellStatus(Run(CMAKE, {"-E", "tar", "xf", zip}, out).status), 0);

    // A PE32 image for the i386: the PE header's machine and its optional header's magic.
    const std::string exe = ReadFile(out + "/starshow.exe");
    ASSERT_GT(exe.size(), 0x200u);
    const unsigned pe = Little(exe, 0x3c, 4);
    ASSERT_LT(pe + 26, exe.size());
    EXPECT_EQ(exe.substr(pe, 4), std::string("PE\0\0", 4));
    EXPECT_EQ(Little(exe, pe + 4, 2), 0x14cu) << "not an i386 program";
    EXPECT_EQ(Little(exe, pe + 24, 2), 0x10bu) << "not a PE32 image";

    // Only DLLs that every Windows has: nothing of the compiler's run time beside it.
    const test::PipedResult dump = Run(MINGW_I686_OBJDUMP, {"-p", out + "/starshow.exe"});
    std::vector<std::string> dlls;
    for (const std::string& line : Lines(dump.out)) {
        const std::string::size_type at = line.find("DLL Name: ");
        if (at != std::string::npos) dlls.push_back(line.substr(at + 10));
    }
    EXPECT_FALSE(dlls.empty()) << dump.out << dump.err;
    const std::vector<std::string> system_dlls = {"kernel32.dll", "user32.dll", "advapi32.dll",
                                                  "shell32.dll",  "msvcrt.dll", "winmm.dll"};
    for (std::string dll : dlls) {
        std::transform(dll.begin(), dll.end(), dll.begin(), ::tolower);
        EXPECT_NE(std::find(system_dlls.begin(), system_dlls.end(), dll), system_dlls.end())
            << dll << " is not a system DLL";
    }

    const std::string readme = ReadFile(out + "/README.txt");
    EXPECT_TRUE(WindowsLineEnds(readme));
    EXPECT_NE(readme.find("Starshow " PACKAGE_VERSION), std::string::npos);
    EXPECT_NE(readme.find("starshow.exe"), std::string::npos);
    const std::string licence = ReadFile(out + "/LICENSE.txt");
    EXPECT_TRUE(WindowsLineEnds(licence));
    EXPECT_NE(licence.find("MIT License"), std::string::npos);
    EXPECT_NE(licence.find("Starshow Developers"), std::string::npos);
}

TEST_F(DownloadZip, SameSourcesBuiltFor64BitPlayTheShippedShowUnderWine) {
    test::Options options{{windows::Program(windows::kX64, "starshow")},
                          dir_,
                          {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all"}};
    options.input_from_null = true;
    // Long enough for a new Wine prefix, whose first music start builds GStreamer's registry
    // (about 10 s) before the first picture.
    options.time_limit = 30s;
    const test::PipedResult r = test::RunPiped(windows::kX64.wine, options);

    // The first picture of the shipped show, its 30 lines of 80 characters run together.
    const std::string frames = ReadFile(SHOW_FRAMES);
    std::string first;
    for (int row = 0; row < show_format::kRows; ++row) {
        first += frames.substr(size_t(row) * show_format::kLineBytes, show_format::kColumns);
    }
    ASSERT_GE(r.out.size(), first.size()) << r.err;
    EXPECT_EQ(r.out.substr(0, first.size()), first);
}

}  // namespace
