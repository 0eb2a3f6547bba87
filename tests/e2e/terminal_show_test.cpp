// The program in a terminal: the show on the alternate screen as 30 aligned rows of 80 columns,
// whatever the terminal's size, and the terminal as it was found afterwards.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "fixture_frames.h"
#include "run.h"
#include "screen.h"
#include "show_expectations.h"
#include "temp_folder.h"
#include "terminal_restored.h"

namespace {

using namespace std::chrono_literals;

// Whether `rows` (a screen's rows) show frame `index` with its top-left cell at (top, left),
// clipped to the screen.
bool ShowsFrame(const std::vector<std::string>& rows, int index, int top, int left) {
    // The frame is one flat string, so row r of the picture starts at r * fixture::kColumns: with
    // 80 columns, row 2 starts at character 160.
    const std::string cells = fixture::FrameCharacters(index);
    // `rows` must not be empty, and `left` must not exceed its width: front() needs an element,
    // and substr() throws for a start past the end.
    const int width = static_cast<int>(rows.front().size());
    for (int r = 0; r < fixture::kRows && top + r < static_cast<int>(rows.size()); ++r) {
        // Rows or columns beyond the screen's edge are not compared. On a screen 60 wide with
        // `left` 0, min(80, 60) compares 60 characters of each row; at 120 wide with `left` 20 it
        // is all 80.
        const int visible = std::min(fixture::kColumns, width - left);
        if (rows[top + r].substr(left, visible) != cells.substr(r * fixture::kColumns, visible)) {
            return false;
        }
    }
    return true;
}

// Waits until the terminal has received `count` synchronized updates (frames).
bool WaitForUpdates(test::PtySession& session, size_t count) {
    // The sequence that ends a synchronized update, so a frame counts only once it has arrived
    // whole.
    const std::string end = "\x1b[?2026l";
    size_t from = 0;
    for (size_t i = 0; i < count; ++i) {
        // The 5 s are allowed for each update, not for all of them together.
        if (!session.WaitFor(end, 5s, from)) return false;
        // The next search starts behind the marker just found; otherwise the same one would be
        // counted `count` times. More updates than asked for may have arrived by the time this
        // returns.
        from = session.output().find(end, from) + end.size();
    }
    return true;
}

TEST(TerminalShow, EveryFrameCentredThenClosingMessageOnTheUsersScreen) {
    SKIP_IF_MISSING(test::MissingPseudoTerminal());
    const test::TempFolder folder;
    const std::string& dir = folder.path();
    test::PtySession session(FIXTURE5_PROGRAM, {{}, dir, {}}, 120, 40);
    ASSERT_TRUE(session.WaitFor(test::kPausePrompt, 10s));
    session.Type("x");
    const int status = session.Finish(5s);

    test::Screen screen(120, 40);
    screen.Feed(session.output());
    const auto& updates = screen.updates();
    // Five frames and the closing message. This has to be an ASSERT, because updates[5] is read
    // below.
    ASSERT_GE(updates.size(), 6u);
    // Each frame arrives in one update, clear and picture together: never a blank screen.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(ShowsFrame(updates[i], i, 5, 20)) << "frame " << i;
    // The message takes the place of the picture, at its top-left corner (5, 20). It is 39
    // characters long without its line end; the 40th cell must be blank, which shows that the last
    // frame was cleared.
    EXPECT_EQ(updates[5][5].substr(20, 40), test::kClosingMessage.substr(0, 39) + " ");

    // The prompt is spelled out here because kPausePrompt ends in a space, which the expected
    // screen text does not have.
    EXPECT_EQ(screen.Text(), test::kClosingMessage + "Press any key to continue . . .\n");
    EXPECT_EQ(screen.scrolls(), 0);
    test::ExpectRestored(screen, session);
    EXPECT_EQ(test::ShellStatus(status), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST(TerminalShow, ShowIsBrightWhiteOnBlackWithTheCursorHidden) {
    SKIP_IF_MISSING(test::MissingPseudoTerminal());
    const test::TempFolder folder;
    test::PtySession session(FIXTURE5_PROGRAM, {{}, folder.path(), {}}, 80, 30);
    ASSERT_TRUE(WaitForUpdates(session, 1));
    test::Screen screen(80, 30);
    // The output is taken while the show is still running, since the colours and the hidden cursor
    // are gone once the terminal is restored.
    screen.Feed(session.output());
    EXPECT_TRUE(screen.alternate());
    EXPECT_FALSE(screen.cursor_visible());
    // The first cell, one near the middle and the last cell of an 80x30 screen, which the picture
    // fills exactly. 97 and 40 are the SGR codes for bright white text and a black background.
    for (auto [row, column] : {std::pair{0, 0}, {15, 40}, {29, 79}}) {
        EXPECT_EQ(screen.Foreground(row, column), 97);
        EXPECT_EQ(screen.Background(row, column), 40);
    }
    ASSERT_TRUE(session.WaitFor(test::kPausePrompt, 10s));
    session.Type("x");
    EXPECT_EQ(test::ShellStatus(session.Finish(5s)), 0);
}

TEST(TerminalShow, SmallTerminalClipsThePictureAndNeverScrolls) {
    SKIP_IF_MISSING(test::MissingPseudoTerminal());
    const test::TempFolder folder;
    test::PtySession session(FIXTURE5_PROGRAM, {{}, folder.path(), {}}, 60, 20);
    ASSERT_TRUE(session.WaitFor(test::kPausePrompt, 10s));
    session.Type("x");
    EXPECT_EQ(test::ShellStatus(session.Finish(5s)), 0);
    test::Screen screen(60, 20);
    screen.Feed(session.output());
    ASSERT_GE(screen.updates().size(), 5u);
    // The terminal is smaller than the picture both ways, so the picture starts at (0, 0) rather
    // than at a negative centred place such as (60 - 80) / 2 = -10.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(ShowsFrame(screen.updates()[i], i, 0, 0));
    EXPECT_EQ(screen.scrolls(), 0);
}

TEST(TerminalShow, ResizedTerminalShowsTheFollowingFramesAtTheNewPlace) {
    SKIP_IF_MISSING(test::MissingPseudoTerminal());
    const test::TempFolder folder;
    test::PtySession session(FIXTURE40_PROGRAM, {{}, folder.path(), {}}, 120, 40);
    ASSERT_TRUE(WaitForUpdates(session, 4));
    // Marks where to split the output, so that the replay below changes size at the same byte.
    // Frames sent for the old size may still arrive after this point, which is why only the last
    // frame's place is checked.
    const size_t before_resize = session.output().size();
    session.Resize(100, 34);
    ASSERT_TRUE(session.WaitFor(test::kPausePrompt, 10s));
    session.Type("x");
    EXPECT_EQ(test::ShellStatus(session.Finish(5s)), 0);

    test::Screen screen(120, 40);
    screen.Feed(std::string_view(session.output()).substr(0, before_resize));
    screen.Resize(100, 34);
    screen.Feed(std::string_view(session.output()).substr(before_resize));
    const auto& updates = screen.updates();
    ASSERT_GE(updates.size(), 40u);
    // The very last update is the closing message, so the one before it holds frame 39. On 100x34
    // it is centred at row (34 - 30) / 2 = 2 and column (100 - 80) / 2 = 10.
    const std::vector<std::string>& last_frame = updates[updates.size() - 2];
    EXPECT_TRUE(ShowsFrame(last_frame, 39, 2, 10));
    EXPECT_EQ(last_frame[0], std::string(100, ' ')) << "stale picture left outside the frame";
}

TEST(TerminalShow, CtrlZGivesTheTerminalBackUntilTheShowContinues) {
    SKIP_IF_MISSING(test::MissingPseudoTerminal());
    const test::TempFolder folder;
    test::PtySession session(FIXTURE40_PROGRAM, {{}, folder.path(), {}, true}, 100, 35);
    ASSERT_TRUE(WaitForUpdates(session, 3));
    session.Type("\x1a");
    // The screen is judged only after the program has really stopped; before that, the sequences
    // that restore the terminal may not have been written yet.
    ASSERT_TRUE(session.WaitStopped(2s));
    test::Screen screen(100, 35);
    screen.Feed(session.output());
    test::ExpectRestored(screen, session);

    const size_t at_stop = session.output().size();
    session.Continue();
    ASSERT_TRUE(session.WaitFor(test::kPausePrompt, 10s, at_stop));
    session.Type("x");
    EXPECT_EQ(test::ShellStatus(session.Finish(5s)), 0);
    // Back on the show's screen, the whole picture again, then every remaining frame.
    test::Screen resumed(100, 35);
    // The replay starts from the first byte, not from at_stop, so that the screen passes through
    // the show, the stop and the return in order.
    resumed.Feed(session.output());
    const auto& updates = resumed.updates();
    // 40 frames and the closing message make 41; a picture drawn again after the return comes on
    // top of that.
    ASSERT_GE(updates.size(), 41u);
    EXPECT_TRUE(ShowsFrame(updates[updates.size() - 2], 39, 2, 10));
    test::ExpectRestored(resumed, session);
}

// A terminal that cannot place the cursor gets the plain stream a pipe gets (the terminal turns
// each line end into CR LF).
TEST(TerminalShow, DumbOrUnknownTerminalGetsThePlainStream) {
    SKIP_IF_MISSING(test::MissingPseudoTerminal());
    std::string plain;
    for (char ch : test::PipedShowOutput(5))
        plain += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    for (const char* term : {"TERM=dumb", "TERM="}) {
        const test::TempFolder dir_folder;
        const std::string& dir = dir_folder.path();
        test::PtySession session(FIXTURE5_PROGRAM, {{}, dir, {term}}, 80, 30);
        ASSERT_TRUE(session.WaitFor(test::kPausePrompt, 10s)) << term;
        int status = -1;
        // A status of -1 is taken to mean that the program has not ended yet. The key is typed
        // again on each try, for at most 20 * 250 ms = 5 s.
        for (int i = 0; i < 20 && status == -1; ++i) {
            session.Type("x");
            status = session.Finish(250ms);
        }
        EXPECT_EQ(test::ShellStatus(status), 0) << term;
        // The comparison is exact, so a single escape sequence, or an echoed "x" from the loop
        // above, would fail it.
        EXPECT_EQ(session.output(), plain) << term;
        EXPECT_TRUE(session.echo_on() && session.canonical_on()) << term;
    }
}

// One way to interrupt the show. signal_number is also needed when `typed` is set, because the
// expected exit status is worked out from it.
struct SignalCase {
    const char* name;
    int signal_number;
    bool typed;  // sent by typing its key, as a user would
};

class TerminalShowInterrupted : public testing::TestWithParam<SignalCase> {};

TEST_P(TerminalShowInterrupted, EndsAtOnceWithTheTerminalRestored) {
    SKIP_IF_MISSING(test::MissingPseudoTerminal());
    const test::TempFolder folder;
    const std::string& dir = folder.path();
    test::PtySession session(FIXTURE40_PROGRAM, {{}, dir, {}}, 100, 35);
    ASSERT_TRUE(WaitForUpdates(session, 3));
    if (GetParam().typed) {
        // The byte that Ctrl-C sends.
        session.Type("\x03");
    } else {
        session.Signal(GetParam().signal_number);
    }
    // About 2 s of the 40-frame show are still to come here, so a program that played on to its
    // end would miss this limit.
    const int status = session.Finish(1s);
    // The shell's convention for death by a signal: 130 for SIGINT (2), 143 for SIGTERM (15), 129
    // for SIGHUP (1).
    EXPECT_EQ(test::ShellStatus(status), 128 + GetParam().signal_number);
    test::Screen screen(100, 35);
    screen.Feed(session.output());
    test::ExpectRestored(screen, session);
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "the program left files behind";
}

// The names become part of the test names, so each must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Signals, TerminalShowInterrupted,
                         testing::Values(SignalCase{"CtrlC", SIGINT, true},
                                         SignalCase{"Term", SIGTERM, false},
                                         SignalCase{"Hangup", SIGHUP, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
