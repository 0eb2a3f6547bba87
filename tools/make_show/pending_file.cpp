/*
 * Writes files under temporary names and makes folders, and undoes both unless told that the work
 * succeeded. Each temporary file or new folder is registered for removal once it exists; Commit
 * and Keep drop the registration, while the destructors carry out the removal. A PendingFile is
 * opened, written and then committed once, after which it takes no more writes.
 */
#include "pending_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "fault.h"
#include "leftovers.h"
#include "subprocess.h"

namespace makeshow {

namespace {

// The mkostemp pattern for writing `path`: hidden, in the same folder so that the rename
// replaces the name in one step (a link of that name is replaced, never written through).
std::string TemporaryPathBeside(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string::size_type base = slash == std::string::npos ? 0 : slash + 1;
    // For out/show this gives out/.show.XXXXXX; mkostemp needs the six X's at the end and replaces
    // them in place.
    return path.substr(0, base) + "." + path.substr(base) + ".XXXXXX";
}

[[noreturn]] void CannotWrite(const std::string& folder, int error) {
    throw Fault(folder + ": cannot write the show there (" + std::strerror(error) + ")");
}

}  // namespace

PendingFile::PendingFile(const std::string& path, mode_t mode) {
    const std::filesystem::path given(path);
    folder_ = given.has_parent_path() ? given.parent_path().string() : ".";
    final_path_ = (std::filesystem::path(folder_) / given.filename()).string();
    temp_path_ = TemporaryPathBeside(final_path_);
    // Taken before the file exists and kept until after it is registered, so that the two steps
    // are covered together.
    const StopSignalsHeld held;
    fd_ = mkostemp(temp_path_.data(), O_CLOEXEC);
    if (fd_ < 0) CannotWrite(folder_, errno);
    removal_ = RememberForRemoval(temp_path_, false);
    // mkostemp makes the file private; the show's files are as readable as any new file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, mode & ~mask);
}

PendingFile::~PendingFile() {
    if (fd_ >= 0) close(fd_);
    RemoveNow(removal_);
}

// Reports errno, so it must be called straight after the call that failed.
void PendingFile::Failed(const char* what) const {
    throw Fault(folder_ + ": cannot " + what + " " + final_path_ + " (" + std::strerror(errno) +
                ")");
}

void PendingFile::Write(std::string_view bytes) {
    if (!WriteAll(fd_, bytes.data(), bytes.size())) Failed("write");
}

void PendingFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    for (size_t done = 0; done < bytes.size();) {
        // pwrite leaves the file position alone, so a later Write still goes on where the last one
        // ended. Short writes continue from `done`.
        const ssize_t n = pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) Failed("write");
        done += static_cast<size_t>(n);
    }
}

void PendingFile::Commit() {
    // The data is flushed before the rename, so the real name is not given to contents that may
    // not have reached the disk.
    if (fsync(fd_) != 0 || close(fd_) != 0) {
        fd_ = -1;
        Failed("write");
    }
    fd_ = -1;
    // If this fails the registration still stands, and the destructor removes the temporary file.
    if (std::rename(temp_path_.c_str(), final_path_.c_str()) != 0) Failed("replace");
    Forget(removal_);
    removal_ = -1;
}

OutputFolder::OutputFolder(const std::string& folder) {
    std::vector<std::filesystem::path> missing;
    std::error_code ec;
    for (std::filesystem::path p = std::filesystem::absolute(folder, ec).lexically_normal();
         !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
        if (p == p.parent_path()) break;
        missing.push_back(p);
    }
    try {
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            std::string path = it->string();
            while (path.size() > 1 && path.back() == '/') path.pop_back();
            const StopSignalsHeld held;
            if (mkdir(path.c_str(), 0777) != 0) CannotWrite(folder, errno);
            removals_.push_back(RememberForRemoval(path, true));
        }
        struct stat info;
        if (stat(folder.c_str(), &info) != 0) CannotWrite(folder, errno);
        if (!S_ISDIR(info.st_mode)) CannotWrite(folder, ENOTDIR);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the folders made so far are
        // removed here.
        RemoveMade();
        throw;
    }
}

void OutputFolder::RemoveMade() {
    // Innermost first, because a folder can be removed only when it is empty.
    for (auto it = removals_.rbegin(); it != removals_.rend(); ++it) RemoveNow(*it);
    removals_.clear();
}

OutputFolder::~OutputFolder() {
    RemoveMade();
}

void OutputFolder::Keep() {
    for (int handle : removals_) Forget(handle);
    removals_.clear();
}

}  // namespace makeshow
