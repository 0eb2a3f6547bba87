#pragma once
// Puts the in-memory console on a console screen as one block of cells at fixed places: the
// console's rows centred in the window (clipped from the top left when the window is smaller),
// blanks around them; a cell the show gave a colour in the nearest of the console's 16, over the
// console's background. A block write moves no cursor, wraps nothing and scrolls nothing, so the
// picture never depends on the window's size or the console's mode.

#include <string>
#include <vector>

#include "console_placement.h"
#include "platform/api.h"
#include "virtual_console.h"

namespace platform {

class ConsolePainter {
  public:
    void Paint(HANDLE screen, const VirtualConsole& console);
    // The picture last painted again, with `text` on one line centred below it where the window
    // has a row to spare there (a centred picture has as much room above as below, or one row
    // less); nowhere when it has none, or has changed size since. An empty `text`: the picture
    // alone.
    void Note(HANDLE screen, const std::string& text);

  private:
    std::vector<CHAR_INFO> cells_;
    std::vector<CHAR_INFO> noted_;
    SMALL_RECT window_ = {};
    ConsolePlacement place_;
};

}  // namespace platform
