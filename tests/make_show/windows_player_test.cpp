// make-show with Windows players it did not make: a small player laid out as the linker lays
// one out gets the show, and crafted ones (headers inside the resources, an offset that wraps,
// tables that share tables, a show too big for the program) each get one line naming the file,
// with nothing written and OUT as it was, quickly and within bounded memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pe_resources.h"
#include "show_files.h"
#include "show_format.h"
#include "temp_folder.h"
#include "test_videos.h"
#include "tool_run.h"

namespace maketest {
namespace {

namespace fs = std::filesystem;
using program_media::Resource;
using program_media::ResourceName;

const std::string kTool = MAKE_SHOW_PROGRAM;

std::uint32_t Get(const std::string& bytes, std::size_t at, int width = 4) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

void Put(std::string& bytes, std::size_t at, std::uint32_t value, int width = 4) {
    for (int i = 0; i < width; ++i) bytes[at + i] = char(value >> (8 * i) & 0xFF);
}

// Where a 32-bit image's parts are, as the builder below lays them out.
constexpr std::size_t kPe = 0x40;
constexpr std::size_t kOptional = kPe + 24;
constexpr std::size_t kDirectories = kOptional + 96;
constexpr std::size_t kSectionTable = kOptional + 224;
constexpr std::size_t kResourceHeader = kSectionTable;
constexpr std::size_t kRelocationHeader = kSectionTable + 40;
constexpr std::uint32_t kFileAlignment = 0x200, kSectionAlignment = 0x1000;

std::uint32_t AlignUp(std::uint32_t value, std::uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

void PutName(std::string& image, std::size_t header, const char* name) {
    std::copy(name, name + std::strlen(name), image.begin() + std::ptrdiff_t(header));
}

// A 32-bit console program of two sections, the resources (`resources`, at address 0x1000)
// and the base relocations, laid out as the linker lays them out.
std::string Image(const std::string& resources) {
    const std::uint32_t resource_raw = AlignUp(std::uint32_t(resources.size()), kFileAlignment);
    const std::uint32_t relocation_address =
        0x1000 + AlignUp(std::uint32_t(resources.size()), kSectionAlignment);
    std::string image(kFileAlignment, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    Put(image, 0x3C, kPe);
    image.replace(kPe, 4, std::string("PE\0\0", 4));
    Put(image, kPe + 4, 0x14C, 2);  // i386
    Put(image, kPe + 6, 2, 2);      // sections
    Put(image, kPe + 20, 224, 2);   // optional header size
    Put(image, kPe + 22, 0x102, 2);
    Put(image, kOptional, 0x10B, 2);
    Put(image, kOptional + 8, resource_raw + kFileAlignment);
    Put(image, kOptional + 28, 0x400000);
    Put(image, kOptional + 32, kSectionAlignment);
    Put(image, kOptional + 36, kFileAlignment);
    Put(image, kOptional + 56, relocation_address + kSectionAlignment);
    Put(image, kOptional + 60, kFileAlignment);
    Put(image, kOptional + 68, 3, 2);  // console
    Put(image, kOptional + 92, 16);
    Put(image, kDirectories + 8 * 2, 0x1000);
    Put(image, kDirectories + 8 * 2 + 4, std::uint32_t(resources.size()));
    Put(image, kDirectories + 8 * 5, relocation_address);
    Put(image, kDirectories + 8 * 5 + 4, 8);
    PutName(image, kResourceHeader, ".rsrc");
    Put(image, kResourceHeader + 8, std::uint32_t(resources.size()));
    Put(image, kResourceHeader + 12, 0x1000);
    Put(image, kResourceHeader + 16, resource_raw);
    Put(image, kResourceHeader + 20, kFileAlignment);
    PutName(image, kRelocationHeader, ".reloc");
    Put(image, kRelocationHeader + 8, 8);
    Put(image, kRelocationHeader + 12, relocation_address);
    Put(image, kRelocationHeader + 16, kFileAlignment);
    Put(image, kRelocationHeader + 20, kFileAlignment + resource_raw);
    image += resources;
    image.resize(kFileAlignment + resource_raw, '\0');
    std::string relocations(kFileAlignment, '\0');
    Put(relocations, 0, 0x1000);
    Put(relocations, 4, 8);
    return image + relocations;
}

Resource Make(ResourceName type, std::uint16_t name, std::string data) {
    Resource r;
    r.type = std::move(type);
    r.name = {"", name};
    r.language = 2052;
    r.data = std::move(data);
    return r;
}
Resource Numbered(std::uint16_t type, std::uint16_t name, std::string data) {
    return Make({"", type}, name, std::move(data));
}
Resource Named(const char* type, std::uint16_t name, std::string data) {
    return Make({type, 0}, name, std::move(data));
}

// A Starshow player: its frames and music (64 KiB, more than the shows below), and a version
// record.
std::string Player() {
    const std::string frame(show_format::kFrameBytes, '.');
    return program_media::ReplaceResources(
        Image(std::string(16, '\0')),
        {Named("TXT", 102, frame), Named("MP3", 103, std::string(64 * 1024, 'm')),
         Numbered(16, 1, "version record")});
}

std::string WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The show's files, in the videos' folder: one frame of text, and an MP3 track.
const std::string& ShowFrames() {
    static const std::string path = WriteFile(VideoFolder() + "/one-frame.txt", [] {
        std::string frame;
        for (int row = 0; row < show_format::kRows; ++row) {
            frame += std::string(show_format::kColumns, 'A' + row % 26) + "\r\n";
        }
        return frame;
    }());
    return path;
}
const std::string& ShowMusic() {
    static const std::string path = [] {
        const std::string file = VideoFolder() + "/tone.mp3";
        Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.3", "-c:a", "libmp3lame",
                "-b:a", "64k", file});
        return file;
    }();
    return path;
}

// make-show run as a user runs it, in at most 1 GB of memory where the sanitizers do not need
// their own.
RunResult RunBounded(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/bin/sh", "-c"};
#if defined(__SANITIZE_ADDRESS__)
    argv.push_back("exec \"$0\" \"$@\"");
#else
    argv.push_back("ulimit -v 1000000 && exec \"$0\" \"$@\"");
#endif
    argv.push_back(kTool);
    argv.insert(argv.end(), args.begin(), args.end());
    return RunTool(argv);
}

TEST(WindowsPlayer, MadeProgramHoldsTheShowAndTheRestOfThePlayer) {
    const test::TempFolder folder;
    const std::string player = WriteFile(folder.path() + "/player.exe", Player());
    const std::string out = folder.path() + "/show.exe";
    const RunResult r = RunBounded({"--windows", "--windows-player", player, "--frames",
                                    ShowFrames(), "--music", ShowMusic(), out});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string made = ReadFile(out);
    const std::vector<Resource> resources = program_media::ReadResources(made);
    ASSERT_EQ(resources.size(), 3u);
    EXPECT_EQ(resources[0].type.text, "MP3");
    EXPECT_TRUE(resources[0].data == ReadFile(ShowMusic()));
    EXPECT_EQ(resources[1].type.text, "TXT");
    EXPECT_TRUE(resources[1].data == ReadFile(ShowFrames()));
    EXPECT_EQ(resources[2].data, "version record");
    EXPECT_EQ(Get(made, kOptional + 64), program_media::ImageChecksum(made));
}

// A Windows program gives its show back: to a web page and to a new program, in one run.
TEST(WindowsPlayer, MadeProgramAsInputGivesItsShowToAPageAndAProgram) {
    const test::TempFolder folder;
    const std::string player = WriteFile(folder.path() + "/player.exe", Player());
    const std::string made = folder.path() + "/made.exe";
    ASSERT_EQ(RunBounded({"--windows", "--windows-player", player, "--frames", ShowFrames(),
                          "--music", ShowMusic(), made})
                  .status,
              0);
    const std::string again = folder.path() + "/again";
    const RunResult r = RunBounded({"--web", "--windows", "--windows-player", player, made, again});
    ASSERT_EQ(r.status, 0) << r.err;
    const PageShow page = ReadPageShow(ReadFile(again + ".html"));
    EXPECT_TRUE(page.frames == ReadFile(ShowFrames()));
    EXPECT_TRUE(page.music == ReadFile(ShowMusic()));
    EXPECT_TRUE(ReadFile(again + ".exe") == ReadFile(made));
}

// The PE headers moved into slack at the end of the resource section: a new section that is
// smaller than the old one would end before them.
std::string HeadersInsideTheResources(std::string image) {
    const std::uint32_t resource_end =
        Get(image, kResourceHeader + 20) + Get(image, kResourceHeader + 16);
    constexpr std::uint32_t kSlack = 0x400;
    image.insert(resource_end, kSlack, '\0');
    Put(image, kResourceHeader + 16, Get(image, kResourceHeader + 16) + kSlack);
    Put(image, kRelocationHeader + 20, Get(image, kRelocationHeader + 20) + kSlack);
    image.replace(resource_end, kSectionTable + 80 - kPe,
                  image.substr(kPe, kSectionTable + 80 - kPe));
    Put(image, 0x3C, resource_end);
    return image;
}

// The relocations' offset and size add up, in 32 bits, to the end of the file.
std::string WrappingOffset(std::string image) {
    Put(image, kRelocationHeader + 20, 0xFFFFFF00u);
    Put(image, kRelocationHeader + 16, std::uint32_t(image.size() + 0x100));
    return image;
}

// Every table's 100 entries lead to one shared table below, and each of the million resources
// that makes is the whole 64 KiB section: 64 GB to copy.
std::string SharedTables(std::string) {
    constexpr std::uint32_t kEntries = 100;
    constexpr std::uint32_t kTable = 16 + 8 * kEntries;
    std::string section(64 * 1024, '\0');
    const std::uint32_t leaf = 3 * kTable;
    for (std::uint32_t level = 0; level < 3; ++level) {
        const std::uint32_t table = level * kTable;
        Put(section, table + 14, kEntries, 2);
        for (std::uint32_t i = 0; i < kEntries; ++i) {
            Put(section, table + 16 + 8 * i, i + 1);
            Put(section, table + 20 + 8 * i, level < 2 ? (table + kTable) | 0x80000000u : leaf);
        }
    }
    Put(section, leaf, 0x1000);
    Put(section, leaf + 4, std::uint32_t(section.size()));
    return Image(section);
}

struct CraftedCase {
    const char* name;
    std::string (*craft)(std::string player);
    const char* fault;  // after "PLAYER: not a Starshow player for Windows"
};

void PrintTo(const CraftedCase& c, std::ostream* os) {
    *os << c.name;
}

class CraftedPlayer : public testing::TestWithParam<CraftedCase> {};

TEST_P(CraftedPlayer, GetsOneLineNamingItAndOutStaysAsItWas) {
    const test::TempFolder folder;
    const std::string player = WriteFile(folder.path() + "/player.exe", GetParam().craft(Player()));
    const std::string out = WriteFile(folder.path() + "/show.exe", "the user's own file");
    const RunResult r = RunBounded({"--windows", "--windows-player", player, "--frames",
                                    ShowFrames(), "--music", ShowMusic(), out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "make-show: " + player + ": not a Starshow player for Windows (" +
                         GetParam().fault + ")\n");
    EXPECT_EQ(ReadFile(out), "the user's own file");
    EXPECT_EQ(FolderEntries(folder.path()), (std::vector<std::string>{"player.exe", "show.exe"}));
}

INSTANTIATE_TEST_SUITE_P(
    Players, CraftedPlayer,
    testing::Values(
        CraftedCase{"HeadersInsideTheResources", HeadersInsideTheResources,
                    "not a Windows program whose resources can be replaced: the resource "
                    "section overlaps the headers"},
        CraftedCase{"WrappingOffset", WrappingOffset,
                    "not a Windows program whose resources can be replaced: it carries data "
                    "after its sections"},
        CraftedCase{"SharedTables", SharedTables,
                    "not a Windows program whose resources can be replaced: a malformed "
                    "resource directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// 1.7 GB of frames (a sparse file) cannot go into a 32-bit program: refused before they are read.
TEST(WindowsPlayer, ShowTooBigForTheProgramIsRefusedBeforeItIsRead) {
    const test::TempFolder folder;
    const std::string player = WriteFile(folder.path() + "/player.exe", Player());
    const std::string frames = folder.path() + "/frames.txt";
    std::ofstream(frames).close();
    fs::resize_file(frames, std::uint64_t(700'000) * show_format::kFrameBytes);
    const std::string out = WriteFile(folder.path() + "/show.exe", "the user's own file");
    const RunResult r = RunBounded(
        {"--windows", "--windows-player", player, "--frames", frames, "--music", ShowMusic(), out});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("make-show: " + out +
                                  ": the show is too big for a 32-bit Windows program"))
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(ReadFile(out), "the user's own file");
}

}  // namespace
}  // namespace maketest
