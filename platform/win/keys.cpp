// The viewer's keys in a console window: the key events of the console's input, read only while
// the show is on its own screen there. The console's modes are left as they are (so Ctrl-C stays
// the system's, and a mouse selection the user's), and other events are taken and let go.

#include "interrupt_gate.h"
#include "platform/api.h"
#include "platform_half.h"
#include "show_console.h"
#include "wait_timer.h"

namespace platform {
namespace {

// The show's key that a console input event is, if any.
Key KeyOfEvent(const INPUT_RECORD& event) {
    if (event.EventType != KEY_EVENT || !event.Event.KeyEvent.bKeyDown) return Key::kNone;
    switch (event.Event.KeyEvent.wVirtualKeyCode) {
        case VK_SPACE:
            return Key::kSpace;
        case VK_LEFT:
            return Key::kLeft;
        case VK_RIGHT:
            return Key::kRight;
        case VK_HOME:
            return Key::kHome;
        case VK_ESCAPE:
            return Key::kEscape;
        default:
            return event.Event.KeyEvent.uChar.AsciiChar == 'q' ? Key::kQ : Key::kNone;
    }
}

// The console's input, while the show may read it; null otherwise.
HANDLE KeyInput() {
    if (!show_console::TakesKeys()) return nullptr;
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input == nullptr || input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) {
        return nullptr;
    }
    return input;
}

// The next of the show's keys among the events waiting; none when no event is.
Key TakeWaitingKey(HANDLE input) {
    for (;;) {
        DWORD waiting = 0;
        if (!GetNumberOfConsoleInputEvents(input, &waiting) || waiting == 0) return Key::kNone;
        INPUT_RECORD event = {};
        DWORD read = 0;
        {
            const interrupt_gate::Turn turn;
            if (!turn || !ReadConsoleInputA(input, &event, 1, &read) || read == 0) {
                return Key::kNone;
            }
        }
        if (const Key key = KeyOfEvent(event); key != Key::kNone) return key;
    }
}

}  // namespace

Key half::WaitForKey(Ticks due) {
    const HANDLE input = KeyInput();
    if (input == nullptr) {
        WaitUntil(due);
        return Key::kNone;
    }
    for (;;) {
        if (const Key key = TakeWaitingKey(input); key != Key::kNone) return key;
        const Ticks left = due - Now();
        if (left <= Ticks::zero()) return Key::kNone;
        const HANDLE timer = WaitTimer();
        LARGE_INTEGER relative;
        relative.QuadPart = -(left.count() / 100);  // in units of 100 ns; negative: from now
        if (timer != nullptr && SetWaitableTimer(timer, &relative, 0, nullptr, nullptr, FALSE)) {
            const HANDLE both[] = {input, timer};
            if (WaitForMultipleObjects(2, both, FALSE, INFINITE) != WAIT_OBJECT_0) {
                return Key::kNone;  // the timer: the time has come
            }
        } else {
            WaitForSingleObject(input, static_cast<DWORD>(left.count() / 1'000'000));
        }
    }
}

}  // namespace platform
