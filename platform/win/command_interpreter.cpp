// On Windows the console commands go to the real command interpreter, all but "cls": a new
// interpreter process for every frame would blank the console between frames and set the
// show's tempo by what starting a process costs. "cls" is kept here, on the show's timeline.

#include <cstdio>
#include <cstdlib>

#include "console_command.h"
#include "platform/api.h"
#include "show_console.h"

namespace platform {

int system(const char* command) {
    show_console::Prepare();
    const ConsoleCommand parsed = ParseConsoleCommand(command);
    if (parsed.verb == ConsoleCommand::Verb::kClear && parsed.valid) {
        show_console::PresentFrame();
        return 0;
    }
    if (parsed.verb == ConsoleCommand::Verb::kPause) {
        show_console::Restore();
        // The prompt waits for a key pressed after it appears, not one pressed during the show.
        DWORD mode = 0;
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        if (GetConsoleMode(input, &mode)) FlushConsoleInputBuffer(input);
        std::fflush(nullptr);
        return std::system(command);
    }
    return show_console::RunCommand(command, parsed);
}

}  // namespace platform
