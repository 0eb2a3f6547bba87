// Rasterises the printable ASCII characters of a monospace font into the show's 8x16 cells, as a
// terminal with that cell draws them, and writes the coverage table as C++ source. Run by
// tools/text_render/glyphs/regenerate; the build uses the table it wrote, not the font.
//   make_glyph_table FONT.ttf OUT.cpp
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "show_format.h"

namespace {

constexpr int kWidth = show_format::kCellWidth;
constexpr int kHeight = show_format::kCellHeight;
// 10 points at 96 dpi: the size at which DejaVu Sans Mono's advance is 8 pixels and its line,
// ascender to descender, just fits 16.
constexpr int kPoints = 10;
constexpr int kDpi = 96;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_glyph_table FONT.ttf OUT.cpp\n";
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::cerr << "make_glyph_table: cannot open the font " << argv[1] << "\n";
        return 1;
    }
    FT_Set_Char_Size(face, 0, kPoints * 64, kDpi, kDpi);
    // The line's ascender and descender in pixels; the spare rows split above and below.
    const double ascender = face->size->metrics.ascender / 64.0;
    const double descender = -face->size->metrics.descender / 64.0;
    const int baseline = int(std::lround(ascender + (kHeight - ascender - descender) / 2));

    std::string table;
    for (int code = 0x20; code <= 0x7e; ++code) {
        std::vector<int> cell(kWidth * kHeight, 0);
        if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER) != 0) {
            std::cerr << "make_glyph_table: the font has no glyph for " << char(code) << "\n";
            return 1;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = slot->bitmap_left + int(column);
                const int y = baseline - slot->bitmap_top + int(row);
                if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) continue;
                cell[y * kWidth + x] = bitmap.buffer[row * unsigned(bitmap.pitch) + column];
            }
        }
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
    out << "// Made by glyphs/make_glyph_table from " << face->family_name << " "
        << face->style_name << ", " << kPoints << " pt at " << kDpi
        << " dpi: do not edit.\n"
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
    return 0;
}
