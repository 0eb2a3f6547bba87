// The viewer's keys on a terminal: read from standard input only while the show holds the
// terminal in its own input mode and is in its foreground, so that a pipe, a file or /dev/null is
// never read, and a job in the background never stops for reading its terminal.

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>

#include "platform_half.h"
#include "signal_cleanup.h"
#include "terminal.h"

namespace platform {
namespace {

constexpr char kEscape = '\x1b';
// How long a lone Escape waits for the rest of a key's sequence (an arrow key sends three bytes
// or more): a bare Escape and the start of a sequence look the same until then.
constexpr half::Ticks kSequenceWait = std::chrono::milliseconds(50);

struct KeyRead {
    Key key = Key::kNone;
    std::size_t bytes = 0;  // what it took; 0: the start of a sequence whose rest is to come
};

// The key at the front of what the terminal sent. `complete`: nothing more of it is coming.
KeyRead KeyOfBytes(std::string_view bytes, bool complete) {
    if (bytes[0] != kEscape) {
        if (bytes[0] == ' ') return {Key::kSpace, 1};
        if (bytes[0] == 'q') return {Key::kQ, 1};
        return {Key::kNone, 1};
    }
    if (bytes.size() == 1) return {complete ? Key::kEscape : Key::kNone, complete ? 1u : 0u};
    if (bytes[1] == 'O') {  // ESC O x: the keypad's application mode
        if (bytes.size() < 3) return {Key::kNone, complete ? bytes.size() : 0};
        switch (bytes[2]) {
            case 'D':
                return {Key::kLeft, 3};
            case 'C':
                return {Key::kRight, 3};
            case 'H':
                return {Key::kHome, 3};
            default:
                return {Key::kNone, 3};
        }
    }
    if (bytes[1] != '[') return {Key::kNone, 2};  // Alt and a key
    // ESC [ parameters, then a final byte.
    std::size_t end = 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
    if (end == bytes.size()) return {Key::kNone, complete ? bytes.size() : 0};
    const std::string_view sequence = bytes.substr(2, end - 1);
    Key key = Key::kNone;
    if (sequence == "D") key = Key::kLeft;
    if (sequence == "C") key = Key::kRight;
    if (sequence == "H" || sequence == "1~" || sequence == "7~") key = Key::kHome;
    return {key, end + 1};
}

// What the terminal sent and is not a key yet, and when it came.
std::string unread;
half::Ticks unread_at{};

// The next key in what has been read; `complete`: nothing more of a sequence is coming.
Key TakeKey(bool complete) {
    while (!unread.empty()) {
        const KeyRead read = KeyOfBytes(unread, complete);
        if (read.bytes == 0) return Key::kNone;
        unread.erase(0, read.bytes);
        if (read.key != Key::kNone) return read.key;
    }
    return Key::kNone;
}

// Waits until `until` for standard input to have something; whether it has.
bool InputWaiting(half::Ticks until) {
    const half::Ticks left = until - half::Now();
    if (left <= half::Ticks::zero()) return false;
    const timespec timeout = {static_cast<time_t>(left.count() / 1'000'000'000),
                              static_cast<long>(left.count() % 1'000'000'000)};
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    return ppoll(&input, 1, &timeout, nullptr) > 0 && (input.revents & POLLIN);
}

}  // namespace

Key half::WaitForKey(Ticks due) {
    for (;;) {
        if (const Key key = TakeKey(false); key != Key::kNone) return key;
        if (!console::TakesKeys()) {
            unread.clear();
            WaitUntil(due);
            return Key::kNone;
        }
        const bool sequence_begun = !unread.empty();
        const Ticks until = sequence_begun ? std::min(due, unread_at + kSequenceWait) : due;
        if (!InputWaiting(until)) {
            if (sequence_begun && Now() >= unread_at + kSequenceWait) {
                if (const Key key = TakeKey(true); key != Key::kNone) return key;
            }
            if (Now() >= due) return Key::kNone;
            continue;  // a signal (a new window size, a return from Ctrl-Z)
        }
        // Only the terminal's foreground may read it.
        char bytes[64];
        const ssize_t n = signal_cleanup::InForeground(STDIN_FILENO)
                              ? read(STDIN_FILENO, bytes, sizeof bytes)
                              : -1;
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            WaitUntil(due);  // the input is gone, or not ours now
            return Key::kNone;
        }
        if (unread.empty()) unread_at = Now();
        unread.append(bytes, static_cast<std::size_t>(n));
    }
}

void half::ShowPaused(bool paused) {
    console::ShowPaused(paused);
}

}  // namespace platform
