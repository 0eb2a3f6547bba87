/*
 * Maps a 24-bit colour to a palette number by the smallest weighted squared distance. Nearest256
 * weighs one candidate from the cube against one from the grey ramp, while NearestConsoleColour
 * tries all sixteen palette entries. Both drop the top byte when splitting the colour, so
 * kConsoleColour is treated as black here.
 */
#include "cell_colour.h"

#include <array>
#include <cstdlib>

namespace platform {
namespace {

struct Rgb {
    int r, g, b;
};

Rgb Split(CellColour c) {
    return {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
}

// Squared distance, each part weighted by how much the eye sees it (the usual 2, 4, 3).
int Distance(Rgb a, Rgb b) {
    const int r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
    return 2 * r * r + 4 * g * g + 3 * bl * bl;
}

// The cube's six levels of each part.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// The console's default palette, by colour number.
constexpr std::array<Rgb, 16> kConsolePalette = {{{0, 0, 0},
                                                  {0, 0, 128},
                                                  {0, 128, 0},
                                                  {0, 128, 128},
                                                  {128, 0, 0},
                                                  {128, 0, 128},
                                                  {128, 128, 0},
                                                  {192, 192, 192},
                                                  {128, 128, 128},
                                                  {0, 0, 255},
                                                  {0, 255, 0},
                                                  {0, 255, 255},
                                                  {255, 0, 0},
                                                  {255, 0, 255},
                                                  {255, 255, 0},
                                                  {255, 255, 255}}};

// The strict comparison keeps the lower level on a tie: 115 lies 20 from both 95 and 135, and
// gives index 1.
int NearestLevel(int value) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        if (std::abs(kCubeLevels[i] - value) < std::abs(kCubeLevels[best] - value)) best = i;
    }
    return best;
}

}  // namespace

int Nearest256(CellColour colour) {
    const Rgb rgb = Split(colour);
    // Each part can be rounded alone because the cube holds every combination of levels and the
    // distance is a sum of separate terms.
    const int r = NearestLevel(rgb.r), g = NearestLevel(rgb.g), b = NearestLevel(rgb.b);
    const int cube = 16 + 36 * r + 6 * g + b;
    const Rgb in_cube = {kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]};
    // The grey ramp: 8, 18, .. 238.
    const int mean = (rgb.r + rgb.g + rgb.b) / 3;
    // Adding 5 rounds to the nearest step: a mean of 100 gives 97 / 10 = 9, hence level 98.
    // Without the upper limit, a mean of 255 would give step 25 and a number past 255.
    const int step = mean < 8 ? 0 : mean > 238 ? 23 : (mean - 8 + 5) / 10;
    const int level = 8 + 10 * step;
    // Equal distances go to the cube.
    return Distance(rgb, {level, level, level}) < Distance(rgb, in_cube) ? 232 + step : cube;
}

int NearestConsoleColour(CellColour colour) {
    const Rgb rgb = Split(colour);
    int best = 0;
    for (int i = 1; i < 16; ++i) {
        if (Distance(rgb, kConsolePalette[size_t(i)]) <
            Distance(rgb, kConsolePalette[size_t(best)])) {
            best = i;
        }
    }
    return best;
}

}  // namespace platform
