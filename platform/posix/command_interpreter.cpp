// The command interpreter for the show's four console commands. "cls" keeps the show's time: it
// waits until the frame written before it is due on the show's timeline, shows it (or drops it,
// when the music has passed it), then clears. The other commands take the time the Windows
// interpreter takes to run one.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "console_command.h"
#include "platform/api.h"
#include "show_format.h"
#include "show_time.h"
#include "signal_cleanup.h"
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
        signal_cleanup::FailedOutput("standard output", errno);
    }
}

}  // namespace

int system(const char* command) {
    if (command == nullptr) return 1;  // an interpreter is available

    const ConsoleCommand parsed = ParseConsoleCommand(command);
    using Verb = ConsoleCommand::Verb;
    if (parsed.verb == Verb::kClear && parsed.valid) {
        // The frame written since the last clear goes out at its moment, or not at all.
        console::Clear(TheShowTime().WaitForNextFrame());
        FlushOutput();
        return 0;
    }
    FlushOutput();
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
