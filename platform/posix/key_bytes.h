#pragma once
// The bytes a terminal sends for a key, read as the show's keys: Space, q, Esc, and the arrows and
// Home in each form terminals send them (ESC [ D, ESC O D, ESC [ 1 ~ ...).

#include <cstddef>
#include <string_view>

#include "platform_half.h"

namespace platform {

struct KeyRead {
    Key key = Key::kNone;
    std::size_t bytes = 0;  // what it took; 0: the start of a sequence whose rest is to come
};

// The key at the front of `bytes` (not empty). `complete`: nothing more of it is coming, so a lone
// Escape is the Escape key.
KeyRead KeyOfBytes(std::string_view bytes, bool complete);

}  // namespace platform
