#pragma once
// The timer the show's waits use on Windows: a high-resolution waitable timer where the system
// has one (Windows 10 and later, accurate to about a millisecond), else a plain one, with the
// timer resolution raised to 1 ms for the show and given back at its end.

#include <platform/system_api.h>

namespace platform::half {

// Made on first use; null where no timer could be made.
HANDLE WaitTimer();

// Gives back the finer timer resolution taken for the show's waits, where one was taken.
void RestoreTimerResolution();

}  // namespace platform::half
