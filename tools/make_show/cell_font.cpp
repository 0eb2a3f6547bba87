/*
 * Rasterises the printable characters once, in the constructor, into one array that Glyph later
 * indexes by byte value. FreeType is needed only during construction: its library and face are
 * released on return or on a throw, and the copied pixels stay. The array starts at zero, so bytes
 * that are never drawn remain blank cells.
 */
#include "cell_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

#include "fault.h"

namespace makeshow {

namespace {

struct LibraryDone {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDone {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// FreeType's 26.6 values count 64ths of a pixel. The shift rounds down, also below zero: -150
// becomes -3.
int Pixels(FT_Pos value_26_6) {
    return static_cast<int>(value_26_6 >> 6);
}

}  // namespace

CellFont::CellFont(const std::string& path, int cell_width, int cell_height)
    : cell_width_(cell_width),
      cell_height_(cell_height),
      pixels_(static_cast<size_t>(256) * cell_width * cell_height, 0) {
    const std::string unreadable = "cannot read the font " + path + " (install " +
                                   kCellFontPackage + ": apt-get install " + kCellFontPackage + ")";
    FT_Library raw_library = nullptr;
    if (FT_Init_FreeType(&raw_library) != 0) throw Fault("cannot start FreeType");
    const std::unique_ptr<FT_LibraryRec_, LibraryDone> library(raw_library);
    FT_Face raw_face = nullptr;
    if (FT_New_Face(raw_library, path.c_str(), 0, &raw_face) != 0) throw Fault(unreadable);
    // Declared after the library so that it is destroyed first: FT_Done_FreeType frees the faces
    // still open, and closing one after that would touch freed memory.
    const std::unique_ptr<FT_FaceRec_, FaceDone> face(raw_face);

    // The largest size whose advance and line fit the cell; hinting rounds the metrics.
    int size = cell_height;
    for (; size > 1; --size) {
        if (FT_Set_Pixel_Sizes(raw_face, 0, size) != 0) throw Fault(unreadable);
        const FT_Size_Metrics& m = raw_face->size->metrics;
        if (Pixels(m.max_advance) <= cell_width &&
            Pixels(m.ascender) - Pixels(m.descender) <= cell_height) {
            break;
        }
    }
    const FT_Size_Metrics& metrics = raw_face->size->metrics;
    const int line = Pixels(metrics.ascender) - Pixels(metrics.descender);
    // Rows count down from the cell's top. With a cell 20 high, ascender 14 and descender -4, the
    // line is 18 and the baseline falls on row 15.
    const int baseline = (cell_height - line) / 2 + Pixels(metrics.ascender);
    const int left = (cell_width - Pixels(metrics.max_advance)) / 2;

    for (int c = ' '; c <= '~'; ++c) {
        // Light hinting snaps the strokes to whole rows without changing the advance.
        if (FT_Load_Char(raw_face, static_cast<FT_ULong>(c),
                         FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
            throw Fault(unreadable);
        }
        const FT_GlyphSlot glyph = raw_face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        uint8_t* cell = &pixels_[static_cast<size_t>(c) * cell_width * cell_height];
        for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
            // bitmap_top counts up from the baseline: with baseline 15 and top 10 the glyph starts
            // on row 5. Pixels outside the cell are dropped, as they would land in a neighbouring
            // row or character.
            const int y = baseline - glyph->bitmap_top + row;
            if (y < 0 || y >= cell_height) continue;
            for (int col = 0; col < static_cast<int>(bitmap.width); ++col) {
                const int x = left + glyph->bitmap_left + col;
                if (x < 0 || x >= cell_width) continue;
                cell[y * cell_width + x] = bitmap.buffer[row * bitmap.pitch + col];
            }
        }
    }
}

}  // namespace makeshow
