// The runtime's exit, the one the start-up code calls with main's result, is wrapped at link time
// (--wrap=exit), so that the process's end is decided here.

#include "process_end.h"

#include <process.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

extern "C" [[noreturn]] void __real_exit(int status);

namespace platform::process_end {
namespace {

// A close that takes this long is waiting on the sound server.
constexpr DWORD kLongestCloseMs = 500;

std::atomic<bool> close_left{false};

struct CloseCall {
    MCIDEVICEID device;
    DWORD_PTR flags;
    DWORD_PTR params;
    MCIERROR error = 0;
};

DWORD WINAPI SendClose(void* argument) {
    auto* call = static_cast<CloseCall*>(argument);
    call->error = (mciSendCommandA)(call->device, MCI_CLOSE, call->flags, call->params);
    return 0;
}

// Only the process ends: what the runtime and the system's libraries would do at its end is
// left undone.
[[noreturn]] void Terminate(unsigned status) {
    TerminateProcess(GetCurrentProcess(), status);
    ExitProcess(status);  // not reached: a process that ends itself does not come back
}

}  // namespace

MCIERROR Close(MCIDEVICEID device, DWORD_PTR flags, DWORD_PTR params) {
    // Left behind, the call goes on with what it was given: its own copy, never freed.
    auto* call = new CloseCall{device, flags, params};
    const HANDLE thread = CreateThread(nullptr, 0, SendClose, call, 0, nullptr);
    if (thread == nullptr) {
        SendClose(call);
    } else if (WaitForSingleObject(thread, kLongestCloseMs) != WAIT_OBJECT_0) {
        close_left = true;
        CloseHandle(thread);
        return 0;
    } else {
        CloseHandle(thread);
    }
    const MCIERROR error = call->error;
    delete call;
    return error;
}

void Now(unsigned status) {
    if (!close_left) ExitProcess(status);
    std::fflush(nullptr);  // as the runtime's own ending would
    Terminate(status);
}

}  // namespace platform::process_end

extern "C" [[noreturn]] void __wrap_exit(int status) {
    if (!platform::process_end::close_left) __real_exit(status);
    // All of the runtime's ending but the process's: the functions registered with atexit, the
    // static objects' destruction, and every stream flushed and closed.
    _cexit();
    platform::process_end::Terminate(static_cast<unsigned>(status));
}
