// What must not outlive the tool, however it ends: temporary files, folders it made for the
// output and child processes. Ctrl-C (and SIGTERM, SIGHUP) removes them before the tool dies.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace makeshow {

// Catches the stop signals; a broken pipe becomes a write error instead of a silent death.
void CatchStopSignals();

// Keeps `path` (a file, or an empty folder) for removal on a signal; a handle to forget it by.
int RememberForRemoval(const std::string& path, bool folder);
void Forget(int handle);
// Removes what `handle` names now, as a signal would, and forgets it.
void RemoveNow(int handle);

// Holds the stop signals back while alive, so that a file or folder is made and remembered for
// removal in one step.
class StopSignalsHeld {
  public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

void RememberChild(pid_t pid);
void ForgetChild(pid_t pid);

}  // namespace makeshow
