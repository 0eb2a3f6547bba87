/*
 * Says why a build cannot run here, working the 32-bit answer out once.
 */
#include "windows_builds.h"

#include <filesystem>

#include "console_window.h"

namespace windows {

std::string CannotRun(const Build& build) {
    // Builds are told apart by address, so pass kX86 itself.
    if (&build != &kX86) return "";
    static const std::string why = [] {
        if (!std::filesystem::exists(WINE32)) {
            return std::string("Wine's 32-bit half (" WINE32 ") is not installed");
        }
        return console_window::Missing32BitCode();
    }();
    return why;
}

}  // namespace windows
