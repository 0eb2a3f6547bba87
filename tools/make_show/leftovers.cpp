/*
 * Keeps fixed tables of paths and child processes that a signal handler can walk at any moment.
 * Normal code claims and frees slots through atomics; on a stop signal the handler terminates the
 * children, removes the paths and lets the signal end the tool. To leave no gap between making a
 * file and remembering it, callers do both while a StopSignalsHeld is alive.
 */
#include "leftovers.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "fault.h"
#include "posix/signal_action.h"

namespace makeshow {

namespace {

// Fixed slots the signal handler can read without locks or allocation.
constexpr int kSlots = 16;

struct RemovalSlot {
    std::atomic<bool> used{false};
    bool folder = false;
    char path[PATH_MAX] = {};
};

RemovalSlot removals[kSlots];
std::atomic<pid_t> children[kSlots];

void Remove(const RemovalSlot& slot) {
    if (slot.folder) {
        rmdir(slot.path);
    } else {
        unlink(slot.path);
    }
}

void RemoveAll() {
    for (auto& child : children) {
        const pid_t pid = child.load();
        // Zero marks a free slot and must be skipped: kill with pid 0 would signal the tool's own
        // process group.
        if (pid > 0) kill(pid, SIGTERM);
    }
    // Files first, then the folders, newest first, so that they are empty.
    for (auto& slot : removals) {
        if (slot.used.load() && !slot.folder) Remove(slot);
    }
    for (int i = kSlots - 1; i >= 0; --i) {
        if (removals[i].used.load() && removals[i].folder) Remove(removals[i]);
    }
}

// Tidies up, then ends the tool with the signal's own status.
void OnStopSignal(int signal_number) {
    RemoveAll();
    posix::TakeDefaultAction(signal_number);
}

}  // namespace

void CatchStopSignals() {
    for (int s : {SIGINT, SIGTERM, SIGHUP}) posix::InstallHandler(s, OnStopSignal);
    posix::InstallHandler(SIGPIPE, SIG_IGN);
}

int RememberForRemoval(const std::string& path, bool folder) {
    // A path of exactly PATH_MAX bytes is refused too, as the slot also holds the terminating NUL.
    if (path.size() >= PATH_MAX) throw Fault(path + ": path too long");
    for (int i = 0; i < kSlots; ++i) {
        RemovalSlot& slot = removals[i];
        if (slot.used.load()) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.folder = folder;
        // Set last, so that a handler running midway never acts on a half-written path.
        slot.used.store(true);
        return i;
    }
    throw Fault("too many temporary files");
}

StopSignalsHeld::StopSignalsHeld() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, s);
    sigprocmask(SIG_BLOCK, &stops, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() {
    // Restores the earlier mask instead of unblocking, so nested holds work. A stop signal that
    // arrived meanwhile is delivered now.
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void Forget(int handle) {
    if (handle >= 0 && handle < kSlots) removals[handle].used.store(false);
}

void RemoveNow(int handle) {
    if (handle < 0 || handle >= kSlots || !removals[handle].used.load()) return;
    Remove(removals[handle]);
    Forget(handle);
}

void RememberChild(pid_t pid) {
    for (auto& child : children) {
        // Reset on each pass, because a failed exchange overwrites it with the pid found in the
        // slot.
        pid_t empty = 0;
        if (child.compare_exchange_strong(empty, pid)) return;
    }
}

void ForgetChild(pid_t pid) {
    for (auto& child : children) {
        pid_t expected = pid;
        child.compare_exchange_strong(expected, 0);
    }
}

}  // namespace makeshow
