#include "wait_timer.h"

namespace platform::half {
namespace {

// Not in every toolchain's headers; the value is the system's.
constexpr DWORD kHighResolutionTimer = 0x00000002;

using CreateWaitableTimerExWFunction = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD,
                                                       DWORD);

HANDLE timer = nullptr;
bool raised_resolution = false;

// Looked up rather than imported, so that the program still starts on systems without it.
HANDLE CreateHighResolutionTimer() {
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr) return nullptr;
    const auto create = reinterpret_cast<CreateWaitableTimerExWFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "CreateWaitableTimerExW")));
    if (create == nullptr) return nullptr;
    return create(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
}

}  // namespace

HANDLE WaitTimer() {
    if (timer != nullptr) return timer;
    timer = CreateHighResolutionTimer();
    if (timer == nullptr) {
        timer = CreateWaitableTimerA(nullptr, TRUE, nullptr);
        raised_resolution = timeBeginPeriod(1) == TIMERR_NOERROR;
    }
    return timer;
}

void RestoreTimerResolution() {
    if (raised_resolution) timeEndPeriod(1);
    raised_resolution = false;
}

}  // namespace platform::half
