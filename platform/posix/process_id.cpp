// The process's identifier, as the system numbers it.

#include <unistd.h>

#include "platform/api.h"

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}
