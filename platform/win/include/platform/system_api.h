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
