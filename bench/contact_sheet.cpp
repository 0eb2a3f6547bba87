// contact_sheet FRAMES_TEXT STEP OUT.pgm
// Draws every STEP-th frame of a frames text with the terminal font's glyphs (the text
// renderer's DrawFrame) at half size, four frames a row, numbered by the grid's order: a sheet to
// look at a whole show at once. Convert with ffmpeg -i OUT.pgm OUT.png.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "show_format.h"
#include "text_render.h"

namespace sf = show_format;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: contact_sheet FRAMES_TEXT STEP OUT.pgm\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int step = std::stoi(argv[2]);
    const int frames = int(text.size() / sf::kFrameBytes);
    constexpr int kAcross = 4, kGap = 4;
    constexpr int kTileW = sf::kCanvasWidth / 2, kTileH = sf::kCanvasHeight / 2;
    const int count = (frames + step - 1) / step;
    const int rows = (count + kAcross - 1) / kAcross;
    const int width = kAcross * (kTileW + kGap), height = rows * (kTileH + kGap);
    std::vector<uint8_t> sheet(size_t(width) * height, 40);
    for (int k = 0; k < count; ++k) {
        const size_t at = size_t(k) * step * sf::kFrameBytes;
        std::string characters;
        for (int row = 0; row < sf::kRows; ++row) {
            characters.append(text, at + size_t(row) * sf::kLineBytes, sf::kColumns);
        }
        const textrender::GreyImage drawn = textrender::DrawFrame(characters);
        const int x0 = (k % kAcross) * (kTileW + kGap), y0 = (k / kAcross) * (kTileH + kGap);
        for (int y = 0; y < kTileH; ++y) {
            for (int x = 0; x < kTileW; ++x) {
                const int sum = drawn.at(2 * x, 2 * y) + drawn.at(2 * x + 1, 2 * y) +
                                drawn.at(2 * x, 2 * y + 1) + drawn.at(2 * x + 1, 2 * y + 1);
                sheet[size_t(y0 + y) * width + size_t(x0 + x)] = uint8_t(sum / 4);
            }
        }
    }
    std::ofstream out(argv[3], std::ios::binary);
    out << "P5\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(sheet.data()), std::streamsize(sheet.size()));
    return out ? 0 : 1;
}
