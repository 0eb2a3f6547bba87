// Output that replaces a file only whole: written under a temporary name in the same folder,
// then renamed over the real name. Until then an old file stays as it was.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace makeshow {

class PendingFile {
  public:
    // Opens a temporary file beside `path`, in the same folder, to be given `mode` (less the
    // umask). Throws Fault naming the folder.
    explicit PendingFile(const std::string& path, mode_t mode = 0666);
    ~PendingFile();  // removes the temporary file unless committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return final_path_; }
    const std::string& temp_path() const { return temp_path_; }
    void Write(std::string_view bytes);
    // Writes over bytes already written, at `offset` from the start.
    void WriteAt(std::uint64_t offset, std::string_view bytes);
    // Flushes, closes and renames the file to its real name.
    void Commit();

  private:
    [[noreturn]] void Failed(const char* what) const;

    std::string folder_;
    std::string temp_path_;
    std::string final_path_;
    int fd_ = -1;
    int removal_ = -1;
};

// Makes `folder` and any missing parents; removes the ones it made unless kept.
class OutputFolder {
  public:
    explicit OutputFolder(const std::string& folder);  // throws Fault naming the folder
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    void Keep();

  private:
    void RemoveMade();

    std::vector<int> removals_;  // the folders it made, outermost first
};

}  // namespace makeshow
