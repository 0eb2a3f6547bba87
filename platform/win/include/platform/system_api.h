#pragma once
// The Windows half of the platform interface: the system's own headers.

// NOMINMAX keeps the min and max macros away from the standard library.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h must come first.
#include <mmsystem.h>

namespace platform {

// The multimedia command interface as the program's main thread uses it: the system's call, or
// nothing at all (MCIERR_INTERNAL) once the user has interrupted the program, whose handler then
// has the multimedia service to itself.
MCIERROR SendMultimediaCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR params);

}  // namespace platform

// The program's own multimedia commands go through it. "(mciSendCommandA)(...)" is the system's.
#define mciSendCommandA(...) ::platform::SendMultimediaCommand(__VA_ARGS__)
