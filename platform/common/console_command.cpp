/*
 * Turns one command line into a ConsoleCommand: the text is lowered and split at its first space,
 * and the rest is checked by the rules of its verb. A known verb with bad arguments keeps its verb
 * but stays invalid; null or unknown text stays kOther and invalid.
 */
#include "console_command.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace platform {
namespace {

std::string Lower(const char* text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

bool Blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// " con cols=80 lines=30"
void ReadMode(const std::string& args, ConsoleCommand& command) {
    int used = 0;
    // The space before %n takes trailing blanks, and %n is not counted in the result of 2.
    // Comparing its position with the length refuses leftover text, as in "lines=30x". The sizes
    // read stay in the command even when it is invalid.
    command.valid = std::sscanf(args.c_str(), " con cols=%d lines=%d %n", &command.columns,
                                &command.rows, &used) == 2 &&
                    used == static_cast<int>(args.size()) && command.columns >= 1 &&
                    command.columns <= 1000 && command.rows >= 1 && command.rows <= 1000;
}

// Lower case is enough because the line was lowered before it was split.
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

// " 0F": two hex digits, background then foreground; both the same is refused.
void ReadColor(const std::string& args, ConsoleCommand& command) {
    const std::string::size_type first = args.find_first_not_of(' ');
    if (first == std::string::npos) return;
    // Trims both ends, so " 0f " becomes "0f": background 0, foreground 15.
    const std::string digits = args.substr(first, args.find_last_not_of(' ') + 1 - first);
    if (digits.size() != 2) return;
    command.background = HexDigit(digits[0]);
    command.foreground = HexDigit(digits[1]);
    command.valid = command.background >= 0 && command.foreground >= 0 &&
                    command.background != command.foreground;
}

}  // namespace

ConsoleCommand ParseConsoleCommand(const char* text) {
    ConsoleCommand command;
    if (text == nullptr) return command;
    const std::string line = Lower(text);
    // A leading space makes the verb empty, so such a line is kOther.
    const std::string::size_type space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string args = space == std::string::npos ? "" : line.substr(space);
    if (verb == "cls") {
        command.verb = ConsoleCommand::Verb::kClear;
        command.valid = Blank(args);
    } else if (verb == "pause") {
        command.verb = ConsoleCommand::Verb::kPause;
        command.valid = Blank(args);
    } else if (verb == "mode") {
        command.verb = ConsoleCommand::Verb::kMode;
        ReadMode(args, command);
    } else if (verb == "color") {
        command.verb = ConsoleCommand::Verb::kColor;
        ReadColor(args, command);
    }
    return command;
}

}  // namespace platform
