#pragma once
// Where the console's block of cells lands on a screen of another size: centred on a larger
// screen, clipped from the top left on a smaller one. Both halves' painters place it so.

#include <algorithm>

namespace platform {

struct ConsolePlacement {
    int top = 0;      // the screen row of the console's first row
    int left = 0;     // the screen column of the console's first column
    int rows = 0;     // how many of the console's rows are seen
    int columns = 0;  // how many of its columns are seen
};

inline ConsolePlacement PlaceConsole(int console_columns, int console_rows, int screen_columns,
                                     int screen_rows) {
    ConsolePlacement place;
    place.top = std::max((screen_rows - console_rows) / 2, 0);
    place.left = std::max((screen_columns - console_columns) / 2, 0);
    place.rows = std::clamp(screen_rows - place.top, 0, console_rows);
    place.columns = std::clamp(screen_columns - place.left, 0, console_columns);
    return place;
}

}  // namespace platform
