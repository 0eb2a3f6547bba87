#pragma once
// The show's console commands read as the Windows command interpreter reads them: "cls",
// "mode con cols=C lines=L", "color BF" and "pause", in any case.

namespace platform {

struct ConsoleCommand {
    enum class Verb { kClear, kMode, kColor, kPause, kOther };
    Verb verb = Verb::kOther;
    bool valid = false;  // the arguments are right for the verb
    int columns = 0;     // "mode"
    int rows = 0;
    int background = 0;  // "color": Windows console colour numbers 0 to 15
    int foreground = 0;
};

ConsoleCommand ParseConsoleCommand(const char* command);

}  // namespace platform
