// The temporary copy of the music: only ever a new file (never over a file, through a link or
// into a folder that is already there), and removed only while it is still the file that was
// written.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/api.h"
#include "run.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The control bytes at the end make Read's exact comparison cover more than printable text.
const std::string kTrack = "ID3 the track's bytes \x01\x02\x03";

// A file that cannot be opened reads as an empty string, so comparing the result with non-empty
// text also shows that the file is there and readable.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes `bytes` to `path` the way the show does; whether it all went well.
bool WriteTrack(const std::string& path, const std::string& bytes) {
    // CREATE_NEW makes the call fail when the name is taken, rather than emptying what is there.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // WriteFile can succeed with fewer bytes than asked for, so the count has to match too.
    const bool wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                 nullptr) != FALSE &&
                       written == bytes.size();
    // CloseHandle stands first so that it runs even after a failed write; the other way round, the
    // short circuit would leave the handle open.
    return CloseHandle(file) != FALSE && wrote;
}

// Members are initialized in the order they are declared: the folders must come before the strings
// taken from them, and dir_ before path_.
class TemporaryFile : public testing::Test {
  protected:
    // Nothing in the folder but `names`.
    void ExpectOnly(std::initializer_list<std::string> names) {
        // Directory entries come in no particular order, so both sides are compared as sets. A
        // dangling link is listed as well.
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            found.insert(entry.path().filename());
        }
        EXPECT_EQ(found, std::set<std::string>(names));
    }

    const test::TempFolder folder_;
    const test::TempFolder elsewhere_folder_;
    const std::string dir_ = folder_.path();
    const std::string elsewhere_ = elsewhere_folder_.path();
    const std::string path_ = dir_ + "/2.mp3";
};

TEST_F(TemporaryFile, WritesANewFileAndRemovesItsOwnCopy) {
    ASSERT_TRUE(WriteTrack(path_, kTrack));
    EXPECT_EQ(Read(path_), kTrack);
    ExpectOnly({"2.mp3"});
    EXPECT_TRUE(DeleteFileA(path_.c_str()));
    ExpectOnly({});
}

// Each case puts something different at path_, then expects both the write and the delete to be
// refused and everything to stay as it was.
TEST_F(TemporaryFile, LeavesAnythingAlreadyThereAsItWas) {
    const std::string target = elsewhere_ + "/precious.mp3";
    // The unnamed stream closes at the end of the statement, so the text is in the file before any
    // case runs.
    std::ofstream(target) << "precious";
    const struct {
        const char* name;
        void (*make)(const std::string& path, const std::string& target);
    } cases[] = {
        {"file", [](const std::string& p, const std::string&) { std::ofstream(p) << "old"; }},
        {"link", [](const std::string& p, const std::string& t) { fs::create_symlink(t, p); }},
        {"dangling link",
         [](const std::string& p, const std::string& t) { fs::create_symlink(t + ".gone", p); }},
        {"folder",
         [](const std::string& p, const std::string&) {
             fs::create_directory(p);
             std::ofstream(p + "/inside") << "old";
         }},
    };
    for (const auto& c : cases) {
        c.make(path_, target);
        // symlink_status looks at the link itself; status would follow it and report the target,
        // or nothing for the dangling link.
        const auto before = fs::symlink_status(path_).type();
        EXPECT_FALSE(WriteTrack(path_, kTrack)) << c.name;
        EXPECT_FALSE(DeleteFileA(path_.c_str())) << c.name;
        EXPECT_EQ(fs::symlink_status(path_).type(), before) << c.name;
        ExpectOnly({"2.mp3"});
        EXPECT_EQ(Read(target), "precious") << c.name;
        // Creating a file through the dangling link would have made its target appear.
        EXPECT_FALSE(fs::exists(target + ".gone")) << c.name << ": written through the link";
        if (fs::is_regular_file(fs::symlink_status(path_))) {
            EXPECT_EQ(Read(path_), "old") << c.name;
        }
        if (fs::is_directory(fs::symlink_status(path_))) {
            EXPECT_EQ(Read(path_ + "/inside"), "old") << c.name;
        }
        // Clears the name for the next case. For a link this removes only the link, so the target
        // lasts through all cases.
        fs::remove_all(path_);
    }
}

// The null buffer with a length of 10 makes the write fail, and closing is expected to report that
// failure again. Deletion still works, because it depends on this process having created the file
// and not on a complete write.
TEST_F(TemporaryFile, AFailedWriteIsReportedAndTheFileCanBeRemoved) {
    HANDLE file = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(file, nullptr, 10, &written, nullptr));
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_TRUE(DeleteFileA(path_.c_str())) << "the file this process made";
    ExpectOnly({});
}

TEST_F(TemporaryFile, RemovesNothingItDidNotWrite) {
    std::ofstream(path_) << "not ours";
    EXPECT_FALSE(DeleteFileA(path_.c_str()));
    // The name has to be free again, or CREATE_NEW would refuse the write below.
    fs::remove(path_);
    ASSERT_TRUE(WriteTrack(path_, kTrack));
    // Someone puts another file in its place (the old one kept, so its inode is not reused):
    // that one stays.
    fs::rename(path_, elsewhere_ + "/moved.mp3");
    std::ofstream(path_) << "a newcomer";
    EXPECT_FALSE(DeleteFileA(path_.c_str()));
    EXPECT_EQ(Read(path_), "a newcomer");
}

TEST(TemporaryFolder, IsTmpdirWhenItIsAnAbsolutePathElseTmp) {
    const char* saved = std::getenv("TMPDIR");
    // Copied because setenv and unsetenv may invalidate the pointer that getenv returned.
    const std::string kept = saved ? saved : "";
    const struct {
        const char* tmpdir;  // null: unset
        const char* folder;
    } cases[] = {
        {"/var/tmp/mine", "/var/tmp/mine/"},
        {"/var/tmp/mine/", "/var/tmp/mine/"},
        {nullptr, "/tmp/"},
        {"", "/tmp/"},
        {"relative/dir", "/tmp/"},
    };
    for (const auto& c : cases) {
        if (c.tmpdir) {
            setenv("TMPDIR", c.tmpdir, 1);
        } else {
            unsetenv("TMPDIR");
        }
        char folder[MAX_PATH] = {};
        // On success the length leaves out the terminating null: 5 for "/tmp/".
        EXPECT_EQ(GetTempPathA(MAX_PATH, folder), std::strlen(c.folder));
        EXPECT_STREQ(folder, c.folder);
        char tiny[4] = {};
        // None of the folders fits in 4 bytes. The result then counts the null as well: 6 for
        // "/tmp/".
        EXPECT_EQ(GetTempPathA(sizeof tiny, tiny), std::strlen(c.folder) + 1) << "the size needed";
    }
    // An unset variable and an empty one are put back differently, so later tests in this process
    // see what was there before.
    if (saved) {
        setenv("TMPDIR", kept.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

}  // namespace
