// On Windows the console commands go to the real command interpreter, which is also the show's
// clock: running "cls" takes about as long as the frame's pause.

#include <cstdio>
#include <cstdlib>

#include "platform/api.h"

namespace platform {

int system(const char* command) {
    std::fflush(nullptr);
    return std::system(command);
}

}  // namespace platform
