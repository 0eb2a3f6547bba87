#pragma once
// Puts the in-memory console on a console screen as one block of cells at fixed places: the
// console's rows centred in the window (clipped from the top left when the window is smaller),
// blanks around them; a cell the show gave a colour in the nearest of the console's 16, over the
// console's background. A block write moves no cursor, wraps nothing and scrolls nothing, so the
// picture never depends on the window's size or the console's mode.

#include <vector>

#include "platform/api.h"
#include "virtual_console.h"

namespace platform {

class ConsolePainter {
  public:
    void Paint(HANDLE screen, const VirtualConsole& console);

  private:
    std::vector<CHAR_INFO> cells_;
};

}  // namespace platform
