/*
 * Callers record how to put back the terminal and which files to remove, and a caught signal
 * replays those records before the process dies of that same signal. The records sit in one global
 * that ordinary code fills and the handler reads, each guarded by its own flag. Nothing is undone
 * on a normal exit, and nothing is caught until Arm has run. Setting a record again replaces the
 * earlier one.
 */
#include "exit_cleanup.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>

namespace platform::exit_cleanup {
namespace {

constexpr int kMaxPath = 512;
constexpr int kMaxScreenBytes = 128;

struct Registry {
    volatile sig_atomic_t has_screen = 0;
    int screen_fd = -1;
    char screen_bytes[kMaxScreenBytes] = {};
    int screen_length = 0;

    volatile sig_atomic_t has_input_mode = 0;
    int input_fd = -1;
    termios input_mode = {};

    volatile sig_atomic_t has_partial = 0;
    char partial_path[kMaxPath] = {};

    volatile sig_atomic_t has_owned = 0;
    char owned_path[kMaxPath] = {};
    dev_t owned_device = 0;
    ino_t owned_inode = 0;
};

Registry registry;

void CopyPath(char (&to)[kMaxPath], const char* from) {
    std::strncpy(to, from, kMaxPath - 1);
    to[kMaxPath - 1] = '\0';
}

// Device and inode identify the file, so another one since put under the name is spared. lstat
// looks at a link itself, which then fails the regular-file test.
bool StillOwned(const char* path) {
    struct stat st;
    return lstat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == registry.owned_device &&
           st.st_ino == registry.owned_inode;
}

void UndoEverything() {
    if (registry.has_screen) {
        const char* p = registry.screen_bytes;
        int left = registry.screen_length;
        // A short write continues where it stopped: of 20 bytes with 12 taken, 8 remain. An error
        // ends the loop, so the remaining steps still run.
        while (left > 0) {
            ssize_t n = write(registry.screen_fd, p, static_cast<size_t>(left));
            if (n <= 0) break;
            p += n;
            left -= static_cast<int>(n);
        }
    }
    if (registry.has_input_mode) tcsetattr(registry.input_fd, TCSANOW, &registry.input_mode);
    if (registry.has_partial) unlink(registry.partial_path);
    if (registry.has_owned && StillOwned(registry.owned_path)) unlink(registry.owned_path);
}

void OnTerminatingSignal(int signal_number) {
    const int saved_errno = errno;
    UndoEverything();
    // End with the signal's own status, as if it had not been caught.
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigaction(signal_number, &dfl, nullptr);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    // The signal is blocked while its handler runs, so this one stays pending until the unblocking
    // below delivers it with the default action.
    raise(signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    errno = saved_errno;
}

}  // namespace

void Arm() {
    static bool armed = false;
    if (armed) return;
    armed = true;
    struct sigaction action = {};
    action.sa_handler = OnTerminatingSignal;
    // With every signal blocked in the handler, a second Ctrl-C cannot cut the undoing short.
    sigfillset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT}) {
        struct sigaction old = {};
        sigaction(s, nullptr, &old);
        // A signal the user's shell set to be ignored (nohup, say) stays ignored.
        if (old.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

void SetScreenRestore(int fd, const char* bytes, int length) {
    // The flag is down while the fields change, so that a signal in between skips this record
    // rather than using half of it. The other setters follow the same order.
    registry.has_screen = 0;
    registry.screen_fd = fd;
    registry.screen_length = length < kMaxScreenBytes ? length : kMaxScreenBytes;
    std::memcpy(registry.screen_bytes, bytes, static_cast<size_t>(registry.screen_length));
    registry.has_screen = 1;
}

void ClearScreenRestore() {
    registry.has_screen = 0;
}

void SetInputModeRestore(int fd, const termios& mode) {
    registry.has_input_mode = 0;
    registry.input_fd = fd;
    registry.input_mode = mode;
    registry.has_input_mode = 1;
}

void ClearInputModeRestore() {
    registry.has_input_mode = 0;
}

void SetPartialFile(const char* path) {
    registry.has_partial = 0;
    CopyPath(registry.partial_path, path);
    registry.has_partial = 1;
}

void ClearPartialFile() {
    registry.has_partial = 0;
}

void SetOwnedFile(const char* path, dev_t device, ino_t inode) {
    registry.has_owned = 0;
    CopyPath(registry.owned_path, path);
    registry.owned_device = device;
    registry.owned_inode = inode;
    registry.has_owned = 1;
}

void ClearOwnedFile() {
    registry.has_owned = 0;
}

bool IsOwnedFile(const char* path) {
    // Names are compared as text, so another spelling of the same path gives false.
    return registry.has_owned && std::strcmp(path, registry.owned_path) == 0 && StillOwned(path);
}

}  // namespace platform::exit_cleanup
