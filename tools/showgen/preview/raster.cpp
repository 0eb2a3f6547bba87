/*
 * Drops the line ends from a frame's text and draws the remaining character grid.
 */
#include "preview/raster.h"

#include <string>

#include "show_format.h"

namespace showgen {

textrender::GreyImage RasteriseFrame(std::string_view frame) {
    using namespace show_format;
    std::string characters;
    for (int row = 0; row < kRows; ++row) {
        const size_t at = size_t(row) * kLineBytes;
        if (at < frame.size()) characters += frame.substr(at, kColumns);
        // Pads short or absent rows with spaces, so later rows stay aligned.
        characters.resize(size_t(row + 1) * kColumns, ' ');
    }
    return textrender::DrawFrame(characters);
}

}  // namespace showgen
