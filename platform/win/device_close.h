#pragma once
// Closing the multimedia service's devices without being held forever. Closing a device that
// plays stops its sound, and under Wine that waits until the sound server answers: one that has
// stopped for good would keep the process to no end. A close that returns ends as it always did,
// however long it took, and the process then ends as it always does. Only a close that has not
// returned after a few seconds (many times the longest normal close measured) counts as hung:
// the process then ends without it, once what the program wrote is out.

#include "platform/api.h"

namespace platform::device_close {

// The system's MCI_CLOSE (flags, parameters) of `device`, on the calling thread; should it not
// return in time, the process ends there with `status_if_hung`.
MCIERROR Close(MCIDEVICEID device, DWORD_PTR flags, DWORD_PTR params, UINT status_if_hung);

// For the interrupt handler: a close under way is left, and the process ends at once with
// `status`. Returns when no close is under way.
void EndIfClosing(UINT status);

}  // namespace platform::device_close
