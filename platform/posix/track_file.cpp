#include "track_file.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/api.h"

namespace platform::track_file {
namespace {

constexpr int kMaxPath = 512;

volatile sig_atomic_t made = 0;
// Whether a signal removes it: from CreateFileA on, unless the show said otherwise.
volatile sig_atomic_t wanted = 0;
char made_path[kMaxPath] = {};
dev_t made_device = 0;
ino_t made_inode = 0;

bool StillTheSame(const char* path) {
    struct stat st;
    return lstat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == made_device &&
           st.st_ino == made_inode;
}

}  // namespace

void Made(const char* path, dev_t device, ino_t inode) {
    made = 0;
    std::strncpy(made_path, path, kMaxPath - 1);
    made_path[kMaxPath - 1] = '\0';
    made_device = device;
    made_inode = inode;
    wanted = 1;
    made = 1;
}

bool Is(const char* path) {
    return made && std::strcmp(path, made_path) == 0 && StillTheSame(path);
}

void Forget() {
    made = 0;
}

void RemoveForSignal() {
    if (made && wanted && StillTheSame(made_path)) unlink(made_path);
}

}  // namespace platform::track_file

namespace platform {

// The made file's path turns its removal on, "" off; another path changes nothing, for this half
// removes only a file it made.
void RemoveOnInterrupt(const char* path) {
    if (path == nullptr) return;
    if (path[0] == '\0') {
        track_file::wanted = 0;
    } else if (track_file::made && std::strcmp(path, track_file::made_path) == 0) {
        track_file::wanted = 1;
    }
}

}  // namespace platform
