// Windows programs made by make-show against those the build makes: the resource section it
// writes is the linker's, byte for byte, and the checksum the one the loader computes.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "pe_resources.h"
#include "windows_builds.h"

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Word(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

// Where the link time and the checksum are: in the file header and the optional header.
size_t PeHeader(const std::string& image) {
    return Word(image, 0x3C);
}
size_t LinkTime(const std::string& image) {
    return PeHeader(image) + 8;
}
size_t Checksum(const std::string& image) {
    return PeHeader(image) + 24 + 64;
}

const std::vector<std::string> kBuilt = {windows::Program(windows::kX86, "starshow"),
                                         windows::Program(windows::kX64, "starshow"),
                                         windows::Program(windows::kX86, "starshow_fixture5"),
                                         windows::Program(windows::kX64, "starshow_fixture5")};

TEST(MadeWindowsProgram, ResourcesRewrittenAsTheyAreGiveTheBuiltProgramBack) {
    for (const std::string& path : kBuilt) {
        const std::string built = Bytes(path);
        ASSERT_FALSE(built.empty()) << path;
        EXPECT_TRUE(program_media::ReplaceResources(built, program_media::ReadResources(built)) ==
                    built)
            << path;
    }
}

TEST(MadeWindowsProgram, ChecksumIsTheOneTheLinkerAndTheLoaderCompute) {
    std::vector<std::string> programs = kBuilt;
    for (const char* made : {"/clip-x86.exe", "/clip-x64.exe", "/shipped-x86.exe"}) {
        programs.push_back(MADE_DIR + std::string(made));
    }
    for (const std::string& path : programs) {
        const std::string image = Bytes(path);
        ASSERT_FALSE(image.empty()) << path;
        EXPECT_NE(Word(image, Checksum(image)), 0u) << path;
        EXPECT_EQ(Word(image, Checksum(image)), program_media::ImageChecksum(image)) << path;
    }
}

// The shipped show put into a copy of another program: the shipped program, but for the time it
// was linked (and so its checksum).
TEST(MadeWindowsProgram, ShippedShowInAnotherPlayerIsTheShippedProgram) {
    std::string made = Bytes(MADE_DIR "/shipped-x86.exe");
    std::string built = Bytes(windows::Program(windows::kX86, "starshow"));
    ASSERT_EQ(made.size(), built.size());
    for (std::string* image : {&made, &built}) {
        image->replace(LinkTime(*image), 4, 4, '\0');
        image->replace(Checksum(*image), 4, 4, '\0');
    }
    EXPECT_TRUE(made == built);
}

}  // namespace
