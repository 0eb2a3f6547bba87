// The icon's pixel-art description (res/icon.txt) and the .ico file made from it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace showgen {

struct IconImage {
    int size;                 // width and height in pixels
    std::vector<int> pixels;  // palette index per pixel, row by row from the top
    std::vector<bool> transparent;
};

struct IconArt {
    std::array<uint32_t, 16> palette;  // 0xRRGGBB
    std::vector<IconImage> images;
};

// Parses the text form; throws std::runtime_error with the line number on errors.
IconArt ParseIconArt(std::string_view text);

// A Windows .ico with one 16-colour image per entry of `art.images`.
std::vector<uint8_t> EncodeIco(const IconArt& art);

}  // namespace showgen
