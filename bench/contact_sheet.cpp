// contact_sheet FRAMES_TEXT STEP OUT.pgm
// Draws every STEP-th frame of a frames text with the terminal's glyphs (the cell drawer's, as
// the text renderer has them) at half size, four frames a row, numbered by the grid's order: a
// sheet to look at a whole show at once. Convert with ffmpeg -i OUT.pgm OUT.png.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cell_character.h"
#include "cell_grid.h"
#include "show_format.h"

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
    const celldraw::CellFont font(celldraw::kFontPath, sf::kCellWidth, sf::kCellHeight,
                                  celldraw::FontSize::kTerminal);
    std::vector<uint8_t> drawn(size_t(sf::kCanvasWidth) * sf::kCanvasHeight);
    const auto at = [&](int x, int y) { return drawn[size_t(y) * sf::kCanvasWidth + size_t(x)]; };
    for (int k = 0; k < count; ++k) {
        const size_t start = size_t(k) * step * sf::kFrameBytes;
        std::u32string characters;
        for (int row = 0; row < sf::kRows; ++row) {
            for (int column = 0; column < sf::kColumns; ++column) {
                characters +=
                    static_cast<unsigned char>(sf::CellCharacter(static_cast<unsigned char>(
                        text[start + size_t(row) * sf::kLineBytes + size_t(column)])));
            }
        }
        celldraw::DrawCoverage(font, sf::kColumns, sf::kRows, characters, drawn.data(),
                               sf::kCanvasWidth);
        const int x0 = (k % kAcross) * (kTileW + kGap), y0 = (k / kAcross) * (kTileH + kGap);
        for (int y = 0; y < kTileH; ++y) {
            for (int x = 0; x < kTileW; ++x) {
                const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                at(2 * x + 1, 2 * y + 1);
                sheet[size_t(y0 + y) * width + size_t(x0 + x)] = uint8_t(sum / 4);
            }
        }
    }
    std::ofstream out(argv[3], std::ios::binary);
    out << "P5\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(sheet.data()), std::streamsize(sheet.size()));
    return out ? 0 : 1;
}
