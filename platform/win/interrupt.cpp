// Ctrl-C, Ctrl-Break and closing the console window: the console as the user had it and the
// show's temporary file removed before the program ends. The system calls the handler on a
// thread of its own.

#include "interrupt.h"

#include <cstdio>

#include "device_close.h"
#include "interrupt_gate.h"
#include "platform/api.h"
#include "show_console.h"

namespace platform {
namespace {

// The show's temporary track, removed at an interrupt; empty: none.
char track_file[MAX_PATH] = "";

BOOL WINAPI OnConsoleControl(DWORD /*event*/) {
    // A close the main thread is waiting in holds its turn at the gate: the process ends now.
    device_close::EndIfClosing(STATUS_CONTROL_C_EXIT);
    // From here on the main thread leaves the console and the multimedia service alone.
    interrupt_gate::Close();
    show_console::RestoreAfterInterrupt();
    // The device holds the file open while it plays: close it first.
    device_close::Close(MCI_ALL_DEVICE_ID, MCI_WAIT, 0, STATUS_CONTROL_C_EXIT);
    if (track_file[0] != '\0') DeleteFileA(track_file);
    ExitProcess(STATUS_CONTROL_C_EXIT);
    return TRUE;
}

}  // namespace

void CatchInterrupts() {
    static bool caught = false;
    if (caught) return;
    caught = true;
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void RemoveOnInterrupt(const char* path) {
    std::snprintf(track_file, sizeof track_file, "%s", path);
    CatchInterrupts();
}

}  // namespace platform
