// Files. A file is written beside its final name and renamed over it when complete, so a link
// of that name is replaced rather than written through, and a failed write leaves nothing.
// Deletion removes only the file this process made.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "exit_cleanup.h"
#include "file_beside.h"
#include "platform/api.h"

namespace {

struct FileBeingWritten {
    int fd;
    std::string temporary_path;
    std::string final_path;
    bool failed;
};

}  // namespace

HANDLE CreateFileA(LPCSTR file_name, DWORD desired_access, DWORD /*share_mode*/,
                   LPSECURITY_ATTRIBUTES /*security*/, DWORD creation_disposition,
                   DWORD /*flags_and_attributes*/, HANDLE /*template_file*/) {
    if (file_name == nullptr || desired_access != GENERIC_WRITE ||
        creation_disposition != CREATE_ALWAYS) {
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    if (lstat(file_name, &st) == 0 && S_ISDIR(st.st_mode)) return INVALID_HANDLE_VALUE;

    std::string temporary = posix::TemporaryPathBeside(file_name);
    platform::exit_cleanup::Arm();
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    platform::exit_cleanup::SetPartialFile(temporary.c_str());
    return new FileBeingWritten{fd, temporary, file_name, false};
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes_to_write, LPDWORD bytes_written,
               LPOVERLAPPED /*overlapped*/) {
    if (bytes_written != nullptr) *bytes_written = 0;
    if (file == nullptr || file == INVALID_HANDLE_VALUE) return FALSE;
    auto* f = static_cast<FileBeingWritten*>(file);
    if (bytes_to_write > 0 && buffer == nullptr) {
        f->failed = true;
        return FALSE;
    }
    const char* p = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < bytes_to_write) {
        const ssize_t n = write(f->fd, p + done, bytes_to_write - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            f->failed = true;
            break;
        }
        done += static_cast<DWORD>(n);
    }
    if (bytes_written != nullptr) *bytes_written = done;
    return f->failed ? FALSE : TRUE;
}

BOOL CloseHandle(HANDLE object) {
    if (object == nullptr || object == INVALID_HANDLE_VALUE) return FALSE;
    auto* f = static_cast<FileBeingWritten*>(object);
    struct stat st;
    bool ok = !f->failed && fstat(f->fd, &st) == 0;
    ok = close(f->fd) == 0 && ok;
    // rename replaces a link of the final name, never the file it points to; it fails on a
    // directory, which is then left alone.
    ok = ok && rename(f->temporary_path.c_str(), f->final_path.c_str()) == 0;
    if (ok) {
        platform::exit_cleanup::SetOwnedFile(f->final_path.c_str(), st.st_dev, st.st_ino);
    } else {
        unlink(f->temporary_path.c_str());
    }
    platform::exit_cleanup::ClearPartialFile();
    delete f;
    return ok ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR file_name) {
    if (file_name == nullptr || !platform::exit_cleanup::IsOwnedFile(file_name)) return FALSE;
    if (unlink(file_name) != 0) return FALSE;
    platform::exit_cleanup::ClearOwnedFile();
    return TRUE;
}
