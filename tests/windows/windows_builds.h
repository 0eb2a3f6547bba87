#pragma once
// Where the Windows builds are, and running their programs under Wine: the 64-bit ones always,
// the 32-bit ones (the program we ship) where this machine can run 32-bit code.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "run.h"

namespace windows {

struct Build {
    const char* name;  // the preset
    std::string dir;
    const char* wine;  // the loader that runs its programs
    const char* short_name;
};

inline const Build kX64{"windows-x64", WINDOWS_X64_DIR, WINE64, "X64"};
inline const Build kX86{"windows-x86", WINDOWS_X86_DIR, WINE32, "X86"};
// The builds whose programs the tests play, each test once for each.
inline const std::vector<const Build*> kPlayed = {&kX86, &kX64};

inline std::string Program(const Build& build, const std::string& name) {
    if (name == "starshow") return build.dir + "/starshow.exe";
    return build.dir + "/tests/windows/programs/" + name + ".exe";
}

inline std::string Fixture(const std::string& name) {
    return std::string(FIXTURE_DIR) + "/" + name;
}

// Why this machine cannot run the build's programs under Wine, or empty when it can: a 32-bit
// Windows program needs Wine's 32-bit half and a kernel that runs 32-bit code.
std::string CannotRun(const Build& build);

// Runs a program of `build` in the private prefix with standard input at its end, in
// `directory`.
inline test::PipedResult RunUnderWine(const Build& build, const std::string& program,
                                      const std::string& directory,
                                      std::vector<std::string> args = {},
                                      std::vector<std::string> env = {}) {
    args.insert(args.begin(), program);
    env.push_back("WINEPREFIX=" WINE_PREFIX);
    env.push_back("WINEDEBUG=-all");
    return test::RunPiped(build.wine, {args, directory, env});
}

// A test played by each build: the parameter's name is the build's.
class PlayedBy : public testing::TestWithParam<const Build*> {
  protected:
    const Build& build() const { return *GetParam(); }
};

inline void PrintTo(const Build* build, std::ostream* os) {
    *os << build->name;
}

inline std::string BuildName(const testing::TestParamInfo<const Build*>& info) {
    return info.param->short_name;
}

}  // namespace windows

#define SKIP_UNLESS_WINE_RUNS(build) SKIP_IF_MISSING(windows::CannotRun(build))
