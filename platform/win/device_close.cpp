#include "device_close.h"

#include <atomic>
#include <cstdio>

namespace platform::device_close {
namespace {

// The longest a close may take. Under Wine on a loaded machine (two cores, load average above
// 12) closing a device that plays took 20 to 400 ms.
constexpr DWORD kLongestCloseMs = 5000;

std::atomic<bool> closing{false};

struct Watch {
    HANDLE returned;
    UINT status_if_hung;
};

// Only the process ends: what the runtime and the system's libraries would do at its end would
// wait on the close too.
[[noreturn]] void End(UINT status) {
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), status);
    ExitProcess(status);  // not reached: a process that ends itself does not come back
}

DWORD WINAPI WatchClose(void* argument) {
    const auto* watch = static_cast<const Watch*>(argument);
    if (WaitForSingleObject(watch->returned, kLongestCloseMs) == WAIT_TIMEOUT) {
        End(watch->status_if_hung);
    }
    return 0;
}

}  // namespace

MCIERROR Close(MCIDEVICEID device, DWORD_PTR flags, DWORD_PTR params, UINT status_if_hung) {
    Watch watch{CreateEventA(nullptr, TRUE, FALSE, nullptr), status_if_hung};
    const HANDLE watcher = watch.returned == nullptr
                               ? nullptr
                               : CreateThread(nullptr, 0, WatchClose, &watch, 0, nullptr);
    closing = true;
    const MCIERROR error = (mciSendCommandA)(device, MCI_CLOSE, flags, params);
    closing = false;
    // The watch is over before the close is done with: nothing of it is left at the process's end.
    if (watcher != nullptr) {
        SetEvent(watch.returned);
        WaitForSingleObject(watcher, INFINITE);
        CloseHandle(watcher);
    }
    if (watch.returned != nullptr) CloseHandle(watch.returned);
    return error;
}

void EndIfClosing(UINT status) {
    if (closing) End(status);
}

}  // namespace platform::device_close
