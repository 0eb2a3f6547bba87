#pragma once
// What the user's console screen showed before the show: the window's cells (as UTF-16, so that
// every character comes back whatever the code page), the cursor and the colours. Some consoles
// (Wine's) give a program no way back to the screen it started on once another screen is shown,
// because its standard output follows whichever screen is shown; there the snapshot is put back on
// the screen that is shown.

#include <vector>

#include "platform/api.h"

namespace platform {

class ScreenSnapshot {
  public:
    void Take(HANDLE screen);
    // The cells, cursor and colours on `screen`'s window.
    void PutBack(HANDLE screen) const;

  private:
    bool taken_ = false;
    CONSOLE_SCREEN_BUFFER_INFO info_ = {};
    CONSOLE_CURSOR_INFO cursor_ = {};
    std::vector<CHAR_INFO> cells_;
};

}  // namespace platform
