// Writes the printable ASCII characters of a monospace font in the show's 8x16 cells, as a
// terminal with that cell draws them (the cell drawer's terminal size), as C++ source. Run by
// tools/text_render/glyphs/regenerate; the build uses the table it wrote, not the font.
//   make_glyph_table FONT.ttf OUT.cpp
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "cell_font.h"
#include "show_format.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_glyph_table FONT.ttf OUT.cpp\n";
        return 2;
    }
    constexpr int kWidth = show_format::kCellWidth;
    constexpr int kHeight = show_format::kCellHeight;
    try {
        const celldraw::CellFont font(argv[1], kWidth, kHeight, celldraw::FontSize::kTerminal);
        std::string table;
        for (int code = 0x20; code <= 0x7e; ++code) {
            const uint8_t* cell = font.Glyph(char32_t(code));
            char line[96];
            std::snprintf(line, sizeof line, "    // '%s%c'\n",
                          code == '\\' || code == '\'' ? "\\" : "", char(code));
            table += line;
            for (int y = 0; y < kHeight; ++y) {
                table += "    ";
                for (int x = 0; x < kWidth; ++x) {
                    std::snprintf(line, sizeof line, "%3d,", cell[y * kWidth + x]);
                    table += line;
                }
                table += "\n";
            }
        }
        std::ofstream out(argv[2], std::ios::binary);
        out << "// Made by glyphs/make_glyph_table from " << font.name()
            << ", 10 pt at 96 dpi: do not edit.\n"
               "#include \"glyph_table.h\"\n\n"
               "namespace textrender {\n\n"
               "// A glyph is 16 rows of 8 pixels.\n"
               "// clang-format off\n"
               "const uint8_t kGlyphCoverage[kGlyphCount][kGlyphPixels] = {\n"
            << table << "};\n// clang-format on\n\n}  // namespace textrender\n";
        out.close();
        if (!out) {
            std::cerr << "make_glyph_table: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const std::runtime_error& fault) {
        std::cerr << "make_glyph_table: " << fault.what() << "\n";
        return 1;
    }
    return 0;
}
