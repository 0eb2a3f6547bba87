// The multimedia command interface. No playback device is available yet: every open request
// fails, so the show goes on without music.

#include "platform/api.h"

MCIERROR mciSendCommandA(MCIDEVICEID /*device*/, UINT message, DWORD_PTR /*flags*/,
                         DWORD_PTR /*params*/) {
    if (message == MCI_CLOSE) return 0;
    return MCIERR_CANNOT_LOAD_DRIVER;
}
