// The resource table of every Windows program built, as wrestool reads it from the file: each
// entry's type, name, language and size, and the fields of the version record.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "version_record.h"
#include "windows_builds.h"

namespace {

// One line of wrestool's listing. Type and name are strings because a resource can be known by a
// word ("MP3") or by a number ("14").
struct Entry {
    std::string type;
    std::string name;
    int language;
    long long size;

    bool operator==(const Entry&) const = default;
};

// GoogleTest prints entries through this when two lists differ, so a failure shows readable
// fields.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "{type " << e.type << ", name " << e.name << ", language " << e.language
               << ", size " << e.size << "}";
}

// Runs a command line and returns its standard output, bytes as they come.
std::string Output(const std::string& command) {
    // The command goes through the shell, which is why callers put quotes around program paths.
    // Appending by count keeps zero bytes, which the raw version record contains.
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    pclose(pipe);
    return out;
}

// Turns each listing line into an Entry, in the order wrestool prints them. The quotes in the
// pattern are optional, since named types have them and numbered ones do not; the first line below
// gives {"MP3", "103", 2052, 73350}. A line that does not match fails the test but the rest is
// still read.
std::vector<Entry> ListResources(const std::string& program) {
    // --type='MP3' --name=103 --language=2052 [offset=0x301b8 size=73350]
    // --type=3 --name=1 --language=2052 [type=icon offset=0x5a0a0 size=744]
    static const std::regex line(
        R"(--type='?([^' ]+)'? --name='?([^' ]+)'? --language=(\d+) \[.*size=(\d+)\])");
    std::vector<Entry> entries;
    std::istringstream listing(Output(std::string(WRESTOOL) + " -l '" + program + "'"));
    for (std::string text; std::getline(listing, text);) {
        std::smatch m;
        if (std::regex_search(text, m, line)) {
            entries.push_back({m[1], m[2], std::stoi(m[3]), std::stoll(m[4])});
        } else {
            ADD_FAILURE() << "unexpected listing line: " << text;
        }
    }
    return entries;
}

// Extracts resource 1 of type 16, the version type, with --raw so that the bytes arrive as stored.
// The result is empty if nothing was extracted, which callers must check for.
std::vector<std::uint8_t> VersionRecordBytes(const std::string& program) {
    const std::string raw =
        Output(std::string(WRESTOOL) + " -x --raw --type=16 --name=1 '" + program + "'");
    return {raw.begin(), raw.end()};
}

// Signed, to fit Entry::size without narrowing in a braced list. A missing file throws instead of
// giving a size.
long long FileSize(const std::string& path) {
    return static_cast<long long>(std::filesystem::file_size(path));
}

// One program and the files its media must match in size. The program field names the test, and
// also locates the executable when made is empty.
struct Case {
    const windows::Build* build;
    const char* program;
    std::string frames;
    std::string music;
    std::string made;  // a program make-show wrote from the build's player, if not empty
};

// Keeps GoogleTest's description of a parameter down to the build and the program.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.build->name << " " << c.program;
}

// Both parts are needed, as the same program occurs in two builds and test names must be unique.
// GoogleTest does not accept a hyphen in them, so it becomes an underscore.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.build->name) + "_" + info.param.program;
    for (char& ch : name) {
        if (ch == '-') ch = '_';
    }
    return name;
}

class ResourceTable : public testing::TestWithParam<Case> {
  protected:
    std::string Path() const {
        if (!GetParam().made.empty()) return GetParam().made;
        return windows::Program(*GetParam().build, GetParam().program);
    }
};

TEST_P(ResourceTable, HoldsTheMediaIconAndVersionInLanguage2052) {
    const std::string program = Path();
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    // The version record has no source file to measure, so its listed size is compared with the
    // number of bytes extracted.
    const long long version_size = static_cast<long long>(VersionRecordBytes(program).size());
    ASSERT_GT(version_size, 0);

    // The order counts, because the vectors are compared element by element: named types come
    // first, then numbered ones ascending. The icon sizes add up as header, palette, pixels and
    // mask: 40 + 64 + 512 + 128 = 744 and 40 + 64 + 128 + 64 = 296. The group is 6 + 2 * 14 = 34.
    const std::vector<Entry> expected = {
        {"MP3", "103", 2052, FileSize(GetParam().music)},
        {"TXT", "102", 2052, FileSize(GetParam().frames)},
        {"3", "1", 2052, 744},    // icon image, 32x32, 16 colours
        {"3", "2", 2052, 296},    // icon image, 16x16, 16 colours
        {"14", "111", 2052, 34},  // icon group: a header and two directory entries
        {"16", "1", 2052, version_size},
    };
    EXPECT_EQ(ListResources(program), expected);
}

TEST_P(ResourceTable, VersionRecordSays1001ForAWindowsApplicationInChineseUnicode) {
    const std::optional<windows::VersionBlock> root =
        windows::ParseVersionRecord(VersionRecordBytes(Path()));
    ASSERT_TRUE(root.has_value()) << "not a well-formed version record";
    EXPECT_EQ(root->key, "VS_VERSION_INFO");

    const std::optional<windows::FixedFileInfo> fixed = windows::ReadFixedFileInfo(*root);
    ASSERT_TRUE(fixed.has_value());
    // Each version number is split over two 32-bit values, with two 16-bit parts in each:
    // 0x00010000 and 0x00000001 read as 1, 0, 0, 1, the same as the strings checked further down.
    EXPECT_EQ(fixed->signature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->file_version_ms, 0x00010000u);
    EXPECT_EQ(fixed->file_version_ls, 0x00000001u);
    EXPECT_EQ(fixed->product_version_ms, 0x00010000u);
    EXPECT_EQ(fixed->product_version_ls, 0x00000001u);
    EXPECT_EQ(fixed->os, 0x40004u);  // VOS_NT_WINDOWS32
    EXPECT_EQ(fixed->type, 1u);      // VFT_APP

    const windows::VersionBlock* strings = root->Child("StringFileInfo");
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->children.size(), 1u);
    const windows::VersionBlock& table = strings->children[0];
    // The key is the language and the code page in hexadecimal, 0804 and 04b0, and so must agree
    // with the Translation pair below.
    EXPECT_EQ(table.key, "080404b0");
    for (const char* key : {"FileVersion", "ProductVersion"}) {
        const windows::VersionBlock* value = table.Child(key);
        ASSERT_NE(value, nullptr) << key;
        EXPECT_TRUE(value->text) << key;
        EXPECT_EQ(value->Text(), "1, 0, 0, 1") << key;
    }

    const windows::VersionBlock* var = root->Child("VarFileInfo");
    ASSERT_NE(var, nullptr);
    const windows::VersionBlock* translation = var->Child("Translation");
    ASSERT_NE(translation, nullptr);
    // One pair of 16-bit words: language 0x0804, code page 1200 (0x04B0).
    EXPECT_EQ(translation->value, (std::vector<std::uint8_t>{0x04, 0x08, 0xB0, 0x04}));
}

// The made_ cases hold programs written by make-show to the same table as the linked ones, with
// the sizes taken from the media files that belong to each.
INSTANTIATE_TEST_SUITE_P(
    Programs, ResourceTable,
    testing::Values(Case{&windows::kX86, "starshow", SHOW_FRAMES, SHOW_MUSIC, ""},
                    Case{&windows::kX64, "starshow", SHOW_FRAMES, SHOW_MUSIC, ""},
                    Case{&windows::kX86, "starshow_fixture5", windows::Fixture("frames5.txt"),
                         windows::Fixture("tone.mp3"), ""},
                    Case{&windows::kX64, "starshow_fixture5", windows::Fixture("frames5.txt"),
                         windows::Fixture("tone.mp3"), ""},
                    Case{&windows::kX86, "made_clip", MADE_DIR "/clip-files/frames.txt",
                         MADE_DIR "/clip-files/music.mp3", MADE_DIR "/clip-x86.exe"},
                    Case{&windows::kX64, "made_clip", MADE_DIR "/clip-files/frames.txt",
                         MADE_DIR "/clip-files/music.mp3", MADE_DIR "/clip-x64.exe"},
                    Case{&windows::kX86, "made_shipped", SHOW_FRAMES, SHOW_MUSIC,
                         MADE_DIR "/shipped-x86.exe"}),
    CaseName);

}  // namespace
