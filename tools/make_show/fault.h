// A fault that stops the conversion; its text is the one line the user reads.
#pragma once

#include <stdexcept>

namespace makeshow {

struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace makeshow
