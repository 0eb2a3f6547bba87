#pragma once
// Where the Windows builds are, and running their 64-bit programs under Wine.

#include <string>
#include <vector>

#include "run.h"

namespace windows {

struct Build {
    const char* name;  // the preset
    std::string dir;
};

inline const Build kX64{"windows-x64", WINDOWS_X64_DIR};
inline const Build kX86{"windows-x86", WINDOWS_X86_DIR};

inline std::string Program(const Build& build, const std::string& name) {
    if (name == "starshow") return build.dir + "/starshow.exe";
    return build.dir + "/tests/windows/programs/" + name + ".exe";
}

inline std::string Fixture(const std::string& name) {
    return std::string(FIXTURE_DIR) + "/" + name;
}

// Runs a 64-bit program in the private prefix with standard input at its end, in `directory`.
inline test::PipedResult RunUnderWine(const std::string& program, const std::string& directory,
                                      std::vector<std::string> args = {},
                                      std::vector<std::string> env = {}) {
    args.insert(args.begin(), program);
    env.push_back("WINEPREFIX=" WINE_PREFIX);
    env.push_back("WINEDEBUG=-all");
    return test::RunPiped(WINE64, {args, directory, env});
}

}  // namespace windows
