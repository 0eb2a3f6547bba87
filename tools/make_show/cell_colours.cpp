/*
 * Walks the full text grid and gives three colour bytes to each inked cell over the picture,
 * leaving the rest at the zeros the string starts with.
 */
#include "cell_colours.h"

#include <algorithm>

#include "show_format.h"

namespace makeshow {

using namespace show_format;

std::string FrameColours(const ColourCells& cells, const PictureBox& box,
                         std::string_view frame_text) {
    std::string colours(kFrameColourBytes, '\0');
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            const int px = x - box.left;
            const int py = y - box.top;
            // The text's stride counts the line break, the colours' does not. Empty cells have
            // zero columns, so nothing is read from them.
            if (frame_text[size_t(y * kLineBytes + x)] == ' ' || px < 0 || py < 0 ||
                px >= std::min(box.columns, cells.columns) ||
                py >= std::min(box.rows, cells.rows)) {
                continue;
            }
            const uint8_t* mean = &cells.rgb[(size_t(py) * cells.columns + px) * kColourBytes];
            const int brightest = std::max({mean[0], mean[1], mean[2]});
            char* out = &colours[size_t(y * kColumns + x) * kColourBytes];
            for (int c = 0; c < kColourBytes; ++c) {
                // Half the divisor rounds to nearest: means 100, 50, 25 become 255, 128, 64.
                out[c] = char(brightest == 0 ? 255 : (mean[c] * 255 + brightest / 2) / brightest);
            }
        }
    }
    return colours;
}

}  // namespace makeshow
