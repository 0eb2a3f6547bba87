// Why a program's file cannot be read or written as one that carries a show: its text is the
// one line the user reads.
#pragma once

#include <stdexcept>

namespace program_media {

struct ImageFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace program_media
