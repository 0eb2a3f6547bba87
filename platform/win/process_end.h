#pragma once
// The multimedia service's devices closed without waiting on a sound system that does not answer,
// and the process's end then. Closing a device that plays stops its sound, and under Wine that
// waits until the sound server answers: one that hangs would hold the program forever, in the
// close and again in the system libraries' own ending of the process. So a close is waited for a
// moment at most; one that takes longer is left to go on, and the process, once everything the
// program wrote is out and its static objects are gone, ends without the libraries' own ending.
// Where every close ends in time, the process ends as it always does.

#include "platform/api.h"

namespace platform::process_end {

// The system's MCI_CLOSE (flags, parameters) for `device`, waited for kLongestCloseMs at most: a
// close not done by then counts as done.
MCIERROR Close(MCIDEVICEID device, DWORD_PTR flags, DWORD_PTR params);

// Ends the process with `status`, for the interrupt handler, which has given back all it must.
[[noreturn]] void Now(unsigned status);

}  // namespace platform::process_end
