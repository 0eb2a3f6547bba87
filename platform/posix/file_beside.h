// A file replaced only whole, one way for the program's Linux half and for make-show: written
// under a temporary name beside it, in the same folder, then renamed over it.
#pragma once

#include <string>

namespace posix {

// The mkostemp pattern for writing `path`: hidden, in the same folder so that the rename
// replaces the name in one step (a link of that name is replaced, never written through).
inline std::string TemporaryPathBeside(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string::size_type base = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, base) + "." + path.substr(base) + ".XXXXXX";
}

}  // namespace posix
