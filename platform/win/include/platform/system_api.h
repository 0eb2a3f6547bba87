#pragma once
// The Windows half of the platform interface: the system's own headers.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// windows.h must come first.
#include <mmsystem.h>
