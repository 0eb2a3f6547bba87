// The temporary copy of the music: written beside its name and renamed into place, never
// through a link or into a folder, and removed only while it is still the file that was written.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/api.h"
#include "run.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kTrack = "ID3 the track's bytes \x01\x02\x03";

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes `bytes` to `path` the way the show does; whether it all went well.
bool WriteTrack(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                 nullptr) != FALSE &&
                       written == bytes.size();
    return CloseHandle(file) != FALSE && wrote;
}

class TemporaryFile : public testing::Test {
  protected:
    // Nothing in the folder but `names`.
    void ExpectOnly(std::initializer_list<std::string> names) {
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

TEST_F(TemporaryFile, ReplacesAnExistingFileAndRemovesItsOwnCopy) {
    std::ofstream(path_) << "someone else's old bytes, longer than the track";
    ASSERT_TRUE(WriteTrack(path_, kTrack));
    EXPECT_EQ(Read(path_), kTrack);
    ExpectOnly({"2.mp3"});
    EXPECT_TRUE(DeleteFileA(path_.c_str()));
    ExpectOnly({});
}

TEST_F(TemporaryFile, ReplacesALinkAndLeavesWhatItPointsToAlone) {
    const std::string target = elsewhere_ + "/precious.mp3";
    std::ofstream(target) << "precious";
    fs::create_symlink(target, path_);
    ASSERT_TRUE(WriteTrack(path_, kTrack));
    EXPECT_FALSE(fs::is_symlink(path_));
    EXPECT_EQ(Read(path_), kTrack);
    EXPECT_EQ(Read(target), "precious");
    EXPECT_TRUE(DeleteFileA(path_.c_str()));
    EXPECT_EQ(Read(target), "precious");
}

TEST_F(TemporaryFile, LeavesAFolderOfThatNameAlone) {
    fs::create_directory(path_);
    std::ofstream(path_ + "/inside") << "kept";
    EXPECT_FALSE(WriteTrack(path_, kTrack));
    EXPECT_FALSE(DeleteFileA(path_.c_str()));
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_EQ(Read(path_ + "/inside"), "kept");
    ExpectOnly({"2.mp3"});
}

TEST_F(TemporaryFile, AFailedWriteLeavesNothingAndTheOldFileAsItWas) {
    std::ofstream(path_) << "old";
    HANDLE file = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_FALSE(WriteFile(file, nullptr, 10, &written, nullptr));
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(Read(path_), "old");
    ExpectOnly({"2.mp3"});
    EXPECT_FALSE(DeleteFileA(path_.c_str())) << "not the file this process wrote";
    EXPECT_EQ(Read(path_), "old");
}

TEST_F(TemporaryFile, RemovesNothingItDidNotWrite) {
    std::ofstream(path_) << "not ours";
    EXPECT_FALSE(DeleteFileA(path_.c_str()));
    ASSERT_TRUE(WriteTrack(path_, kTrack));
    // Someone puts another file in its place (the old one kept, so its inode is not reused):
    // that one stays.
    fs::rename(path_, elsewhere_ + "/moved.mp3");
    std::ofstream(path_) << "a newcomer";
    EXPECT_FALSE(DeleteFileA(path_.c_str()));
    EXPECT_EQ(Read(path_), "a newcomer");
}

}  // namespace
