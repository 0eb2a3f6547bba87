// The viewer's keys on a terminal: read from standard input only while the show holds the
// terminal in its own input mode and is in its foreground, so that a pipe, a file or /dev/null is
// never read, and a job in the background never stops for reading its terminal.

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>

#include "key_bytes.h"
#include "platform_half.h"
#include "signal_cleanup.h"
#include "terminal.h"

namespace platform {
namespace {

// How long a lone Escape waits for the rest of a key's sequence (an arrow key sends three bytes
// or more): a bare Escape and the start of a sequence look the same until then.
constexpr half::Ticks kSequenceWait = std::chrono::milliseconds(50);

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
