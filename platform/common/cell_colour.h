#pragma once
// A cell's colour in the console buffer: the console's own (set by "color"), or one the show
// gives a cell, and its nearest in the palettes a terminal or a Windows console has.

#include <cstdint>

namespace platform {

// 0xRRGGBB, or kConsoleColour.
using CellColour = std::uint32_t;
inline constexpr CellColour kConsoleColour = 0xFF000000;

inline CellColour RgbColour(const unsigned char* rgb) {
    return CellColour(rgb[0]) << 16 | CellColour(rgb[1]) << 8 | CellColour(rgb[2]);
}

// The nearest of the 240 colours of the 256-colour palette that every such terminal shares: the
// 6x6x6 cube (16 to 231) and the grey ramp (232 to 255).
int Nearest256(CellColour colour);

// The nearest of a Windows console's 16 colours, as a console colour number (0 black, 1 blue,
// 2 green, 4 red, bit 3 the bright half).
int NearestConsoleColour(CellColour colour);

}  // namespace platform
