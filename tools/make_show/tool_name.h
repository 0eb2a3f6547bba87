// The tool as the user called it, for its messages: starshow-make where installed, make-show
// in the source tree.
#pragma once

namespace makeshow {

inline const char* tool_name = "make-show";

}  // namespace makeshow
