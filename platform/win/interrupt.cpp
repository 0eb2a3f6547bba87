// Ctrl-C, Ctrl-Break and closing the console window: the console as the user had it and the
// show's temporary file removed before the program ends. The system calls the handler on a
// thread of its own.

#include "interrupt.h"

#include <cstdio>

#include "interrupt_gate.h"
#include "platform/api.h"
#include "show_console.h"

namespace platform {
namespace {

// The show's temporary track, removed at an interrupt; empty: none.
char track_file[MAX_PATH] = "";

BOOL WINAPI OnConsoleControl(DWORD /*event*/) {
    // From here on the main thread leaves the console and the multimedia service alone.
    interrupt_gate::Close();
    show_console::RestoreAfterInterrupt();
    // The device holds the file open while it plays: close it first.
    (mciSendCommandA)(MCI_ALL_DEVICE_ID, MCI_CLOSE, MCI_WAIT, 0);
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
