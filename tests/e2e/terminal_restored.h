#pragma once
// The terminal as the user had it before the show: main screen, cursor, wrapping, colours, and
// the line discipline's echo and line editing.

#include <gtest/gtest.h>

#include "run.h"
#include "screen.h"

namespace test {

inline void ExpectRestored(const Screen& screen, const PtySession& session) {
    EXPECT_FALSE(screen.alternate());
    EXPECT_TRUE(screen.cursor_visible());
    EXPECT_TRUE(screen.autowrap());
    EXPECT_TRUE(screen.default_colours());
    EXPECT_TRUE(session.echo_on());
    EXPECT_TRUE(session.canonical_on());
}

}  // namespace test
