// Files. A file is only ever created new (never through a link, never over another file), and
// it is registered as this process's own from the moment it exists: deletion, and the clean-up
// at a signal, remove only that file, and only while it is still the same file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/api.h"
#include "signal_cleanup.h"
#include "track_file.h"

namespace {

struct FileBeingWritten {
    int fd;
    std::string path;
    bool failed;
};

}  // namespace

HANDLE CreateFileA(LPCSTR file_name, DWORD desired_access, DWORD /*share_mode*/,
                   LPSECURITY_ATTRIBUTES /*security*/, DWORD creation_disposition,
                   DWORD /*flags_and_attributes*/, HANDLE /*template_file*/) {
    if (file_name == nullptr || desired_access != GENERIC_WRITE ||
        creation_disposition != CREATE_NEW) {
        return INVALID_HANDLE_VALUE;
    }
    platform::signal_cleanup::CatchSignals();
    // O_EXCL: anything already there under that name, a link included, makes this fail.
    const int fd = open(file_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        unlink(file_name);
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    platform::track_file::Made(file_name, st.st_dev, st.st_ino);
    return new FileBeingWritten{fd, file_name, false};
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
    const bool ok = close(f->fd) == 0 && !f->failed;
    delete f;
    return ok ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR file_name) {
    if (file_name == nullptr || !platform::track_file::Is(file_name)) return FALSE;
    if (unlink(file_name) != 0) return FALSE;
    platform::track_file::Forget();
    return TRUE;
}

DWORD GetTempPathA(DWORD buffer_length, LPSTR buffer) {
    const char* from_environment = std::getenv("TMPDIR");
    std::string folder =
        from_environment != nullptr && *from_environment == '/' ? from_environment : "/tmp";
    if (folder.back() != '/') folder += '/';
    if (folder.size() + 1 > buffer_length || buffer == nullptr) {
        return static_cast<DWORD>(folder.size() + 1);
    }
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<DWORD>(folder.size());
}
