// Process information: the program's own module and its command line.

#include <fstream>
#include <iterator>
#include <string>

#include "platform/api.h"

extern "C" char __executable_start;  // provided by the linker: the start of the image

HMODULE GetModuleHandleA(LPCSTR module_name) {
    if (module_name != nullptr) return nullptr;
    return reinterpret_cast<HMODULE>(&__executable_start);
}

LPSTR GetCommandLineA() {
    // Read once, as the system would hand it over: the arguments joined by blanks, those with
    // blanks quoted. Null when the system cannot tell.
    static std::string command_line;
    static bool known = [] {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        if (!in) return false;
        std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string arg;
        for (char ch : raw) {
            if (ch != '\0') {
                arg += ch;
                continue;
            }
            if (!command_line.empty()) command_line += ' ';
            const bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
            command_line += quote ? '"' + arg + '"' : arg;
            arg.clear();
        }
        return !raw.empty();
    }();
    return known ? command_line.data() : nullptr;
}
