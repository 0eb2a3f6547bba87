// The command interpreter for the show's four console commands. "cls" keeps the show's time: it
// waits until the frame written before it is due on the show's timeline, shows it (or drops it,
// when the music has passed it), then clears. The other commands take the time the Windows
// interpreter takes to run one.

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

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

std::string Lower(const char* text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// "mode con cols=80 lines=30"
int Mode(const std::string& args) {
    int columns = 0;
    int rows = 0;
    int used = 0;
    if (std::sscanf(args.c_str(), " con cols=%d lines=%d %n", &columns, &rows, &used) != 2 ||
        used != static_cast<int>(args.size()) || columns < 1 || columns > 1000 || rows < 1 ||
        rows > 1000) {
        return kBadSyntax;
    }
    console::SetSize(columns, rows);
    return 0;
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

// "color 0F": two hex digits, background then foreground; both the same is refused.
int Color(const std::string& args) {
    const std::string::size_type first = args.find_first_not_of(' ');
    const std::string digits = first == std::string::npos
                                   ? ""
                                   : args.substr(first, args.find_last_not_of(' ') + 1 - first);
    if (digits.size() != 2) return kBadSyntax;
    const int background = HexDigit(digits[0]);
    const int foreground = HexDigit(digits[1]);
    if (background < 0 || foreground < 0 || background == foreground) return kBadSyntax;
    console::SetColours(background, foreground);
    return 0;
}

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

    const std::string line = Lower(command);
    const std::string::size_type space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string args = space == std::string::npos ? "" : line.substr(space);
    if (verb == "cls" && args.find_first_not_of(' ') == std::string::npos) {
        // The frame written since the last clear goes out at its moment, or not at all.
        console::Clear(frame_clock::WaitForNextFrame());
        FlushOutput();
        return 0;
    }
    FlushOutput();
    std::this_thread::sleep_for(kCommandRunTime);
    if (verb == "mode") return Mode(args);
    if (verb == "color") return Color(args);
    if (verb == "pause" && args.find_first_not_of(' ') == std::string::npos) {
        console::Pause();
        FlushOutput();
        return 0;
    }
    return kUnknownCommand;
}

}  // namespace platform
