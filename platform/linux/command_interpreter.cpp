// The command interpreter for the show's four console commands. "cls" keeps the show's time: it
// waits until the next frame is due on the show's timeline, then clears (the picture stays up
// while it waits). The other commands take the time the Windows interpreter takes to run one.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "console_command.h"
#include "exit_cleanup.h"
#include "frame_clock.h"
#include "platform/api.h"
#include "show_format.h"
#include "terminal.h"

namespace platform {
namespace {

// The time the Windows command interpreter takes to run a command: with the mean pause it
// makes a frame period.
constexpr auto kCommandRunTime = std::chrono::round<std::chrono::microseconds>(
    std::chrono::duration<double>(show_format::kFrameSeconds - show_format::kMeanPauseSeconds));

constexpr int kBadSyntax = 1;
constexpr int kUnknownCommand = 9009;

// What the program wrote goes out before the command; output that cannot be written (a full
// disk) ends the show rather than going on unseen.
void FlushOutput() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        exit_cleanup::FailedOutput("standard output", errno);
    }
}

}  // namespace

int system(const char* command) {
    if (command == nullptr) return 1;  // an interpreter is available
    FlushOutput();

    const ConsoleCommand parsed = ParseConsoleCommand(command);
    using Verb = ConsoleCommand::Verb;
    if (parsed.verb == Verb::kClear && parsed.valid) {
        frame_clock::WaitForNextFrame();
        console::Clear();
        return 0;
    }
    std::this_thread::sleep_for(kCommandRunTime);
    switch (parsed.verb) {
        case Verb::kMode:
            if (!parsed.valid) return kBadSyntax;
            console::SetSize(parsed.columns, parsed.rows);
            return 0;
        case Verb::kColor:
            if (!parsed.valid) return kBadSyntax;
            console::SetColours(parsed.background, parsed.foreground);
            return 0;
        case Verb::kPause:
            if (!parsed.valid) break;
            console::Pause();
            FlushOutput();
            return 0;
        default:
            break;
    }
    return kUnknownCommand;
}

}  // namespace platform
