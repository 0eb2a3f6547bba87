// The program built from the show's files (--files, --build): the cmake commands, printed, and
// run with --build.
#pragma once

#include <filesystem>

#include "options.h"

namespace makeshow {

// Prints how to build the program from the show's files just written into OUT, from the source
// tree at `project_dir` (empty: the installed tool has none), and with --build builds it there.
// Throws Fault when a step fails.
void BuildFromShowFiles(const Options& o, const std::filesystem::path& project_dir);

}  // namespace makeshow
