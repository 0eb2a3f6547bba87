// The bytes a terminal sends for a key, read as the show's keys: each form of each key, keys the
// show does not answer, and a sequence whose rest has not come yet.

#include "key_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Key;

struct Case {
    const char* name;
    std::string bytes;
    // True when no more bytes are coming, so an unfinished sequence has to be settled with what is
    // there.
    bool complete;
    Key key;
    // How many bytes from the front the reading takes up. Zero means the sequence may still grow
    // and nothing is consumed yet.
    std::size_t used;
};

// GoogleTest finds this by argument lookup and prints the case's name on failure, rather than a
// dump of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class KeyBytes : public testing::TestWithParam<Case> {};

TEST_P(KeyBytes, ReadsTheKeyAtTheFront) {
    const Case& c = GetParam();
    const platform::KeyRead read = platform::KeyOfBytes(c.bytes, c.complete);
    EXPECT_EQ(read.key, c.key);
    // The key alone cannot tell an ignored key from an unfinished one: both are kNone, but the
    // first takes its bytes and the second takes 0.
    EXPECT_EQ(read.bytes, c.used);
}

// The same bytes appear with both values of `complete`: ESC [ 1 takes 0 bytes while more may come
// and 3 once it is cut off. Ctrl-Left takes all 6 of its bytes, so its tail is not read as further
// keys, while ESC [ D followed by " q" takes 3 and leaves the rest for the next reading.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyBytes,
    testing::Values(Case{"Space", " ", false, Key::kSpace, 1}, Case{"Q", "q", false, Key::kQ, 1},
                    Case{"CapitalQIsNothing", "Q", false, Key::kNone, 1},
                    Case{"OtherLetter", "x", false, Key::kNone, 1},
                    Case{"Left", "\x1b[D", false, Key::kLeft, 3},
                    Case{"Right", "\x1b[C", false, Key::kRight, 3},
                    Case{"LeftKeypadMode", "\x1bOD", false, Key::kLeft, 3},
                    Case{"RightKeypadMode", "\x1bOC", false, Key::kRight, 3},
                    Case{"Home", "\x1b[H", false, Key::kHome, 3},
                    Case{"HomeKeypadMode", "\x1bOH", false, Key::kHome, 3},
                    Case{"HomeVt", "\x1b[1~", false, Key::kHome, 4},
                    Case{"HomeRxvt", "\x1b[7~", false, Key::kHome, 4},
                    Case{"CtrlLeftIsNothing", "\x1b[1;5D", false, Key::kNone, 6},
                    Case{"UpIsNothing", "\x1b[A", false, Key::kNone, 3},
                    Case{"AltQIsNothing", "\x1bq", false, Key::kNone, 2},
                    Case{"OnlyTheFirstKey", "\x1b[D q", false, Key::kLeft, 3},
                    Case{"EscapeBeforeItsRest", "\x1b", false, Key::kNone, 0},
                    Case{"SequenceBeforeItsRest", "\x1b[1", false, Key::kNone, 0},
                    Case{"LoneEscape", "\x1b", true, Key::kEscape, 1},
                    Case{"CutSequence", "\x1b[1", true, Key::kNone, 3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
