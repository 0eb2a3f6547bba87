// Process information on Linux: the program's own module (where the linker put its image) and
// its command line (from /proc).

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
    // blanks quoted. The command line is only handed on, so where the system cannot tell (no
    // /proc in a chroot or a sandbox) it is an empty one.
    static std::string command_line = [] {
        std::string joined;
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string arg;
        for (char ch : raw) {
            if (ch != '\0') {
                arg += ch;
                continue;
            }
            if (!joined.empty()) joined += ' ';
            const bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
            joined += quote ? '"' + arg + '"' : arg;
            arg.clear();
        }
        return joined;
    }();
    return command_line.data();
}
