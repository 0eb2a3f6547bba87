/*
 * Matches the front of the input against a few fixed byte forms and keeps no state: the caller
 * removes the bytes counted and asks again.
 */
#include "key_bytes.h"

namespace platform {
namespace {

constexpr char kEscape = '\x1b';

}  // namespace

KeyRead KeyOfBytes(std::string_view bytes, bool complete) {
    if (bytes[0] != kEscape) {
        if (bytes[0] == ' ') return {Key::kSpace, 1};
        if (bytes[0] == 'q') return {Key::kQ, 1};
        return {Key::kNone, 1};
    }
    if (bytes.size() == 1) return {complete ? Key::kEscape : Key::kNone, complete ? 1u : 0u};
    if (bytes[1] == 'O') {  // ESC O x: the keypad's application mode
        // Zero leaves an unfinished sequence with the caller; once complete, it is dropped whole.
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
    // Both bytes are taken, so Alt with q does not read as q.
    if (bytes[1] != '[') return {Key::kNone, 2};  // Alt and a key
    // ESC [ parameters, then a final byte.
    std::size_t end = 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
    if (end == bytes.size()) return {Key::kNone, complete ? bytes.size() : 0};
    // `end` is the final byte's index, so the length from index 2 is end - 1: ESC [ 1 ~ has end 3,
    // giving "1~".
    const std::string_view sequence = bytes.substr(2, end - 1);
    Key key = Key::kNone;
    if (sequence == "D") key = Key::kLeft;
    if (sequence == "C") key = Key::kRight;
    if (sequence == "H" || sequence == "1~" || sequence == "7~") key = Key::kHome;
    return {key, end + 1};
}

}  // namespace platform
