// The show's console commands as both halves read them.

#include "console_command.h"

#include <gtest/gtest.h>

namespace {

using Verb = platform::ConsoleCommand::Verb;

// The verb is recognised even when its arguments are wrong, so a bad mode line is still kMode,
// with valid false. In "color 1e" the first hex digit is the background, 1, and the second the
// foreground, 14; "color 77" is refused though both its digits are hex.
TEST(ConsoleCommand, ReadsTheFourCommandsAsTheInterpreterDoes) {
    const struct {
        const char* text;
        Verb verb;
        bool valid;
        int first;   // columns, or background
        int second;  // rows, or foreground
    } cases[] = {
        {"mode con cols=80 lines=30", Verb::kMode, true, 80, 30},
        {"MODE CON COLS=120 LINES=40", Verb::kMode, true, 120, 40},
        {"mode con cols=80", Verb::kMode, false, 0, 0},
        {"mode con cols=80 lines=30 x", Verb::kMode, false, 0, 0},
        {"mode con cols=0 lines=30", Verb::kMode, false, 0, 0},
        {"mode con cols=80 lines=1001", Verb::kMode, false, 0, 0},
        {"color 0F", Verb::kColor, true, 0, 15},
        {"color  1e ", Verb::kColor, true, 1, 14},
        {"color 77", Verb::kColor, false, 0, 0},
        {"color 0G", Verb::kColor, false, 0, 0},
        {"color", Verb::kColor, false, 0, 0},
        {"cls", Verb::kClear, true, 0, 0},
        {"CLS  ", Verb::kClear, true, 0, 0},
        {"cls now", Verb::kClear, false, 0, 0},
        {"pause", Verb::kPause, true, 0, 0},
        {"pause 3", Verb::kPause, false, 0, 0},
        {"dir", Verb::kOther, false, 0, 0},
        {"", Verb::kOther, false, 0, 0},
    };
    for (const auto& c : cases) {
        // Adds the command text to any failure in this round, as the checks below do not name it.
        SCOPED_TRACE(c.text);
        const platform::ConsoleCommand command = platform::ParseConsoleCommand(c.text);
        EXPECT_EQ(command.verb, c.verb);
        EXPECT_EQ(command.valid, c.valid);
        // The numbers of a refused command are not compared, so the zeros in those rows promise
        // nothing.
        if (!c.valid) continue;
        if (c.verb == Verb::kMode) {
            EXPECT_EQ(command.columns, c.first);
            EXPECT_EQ(command.rows, c.second);
        } else if (c.verb == Verb::kColor) {
            EXPECT_EQ(command.background, c.first);
            EXPECT_EQ(command.foreground, c.second);
        }
    }
    // A null pointer counts as no known command, like the empty text.
    EXPECT_EQ(platform::ParseConsoleCommand(nullptr).verb, Verb::kOther);
}

}  // namespace
