/*
 * Turns characters into fixed-size coverage cells that callers copy without knowing about fonts.
 * The constructor opens the face, picks a size and works out where the baseline falls, then draws
 * printable ASCII; other characters are drawn on first request and kept. Rasterise fills block
 * elements by geometry and takes the rest from FreeType, clipped to the cell. It depends on the
 * size, baseline and load flags, so these must be settled before the first glyph is drawn.
 */
#include "cell_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace celldraw {

namespace {

// FreeType's 26.6 values count 64ths of a pixel. The shift rounds down, for negative values too: a
// descender of -3.5 becomes -4, so the line height is not underestimated below the baseline.
int Pixels(FT_Pos value_26_6) {
    return static_cast<int>(value_26_6 >> 6);
}

// The block element `c`'s parts of the cell, each x0, x1 across and y0, y1 down in eighths of
// the cell; false when `c` is none (the shades are drawn from the font).
bool BlockParts(char32_t c, std::vector<std::array<int, 4>>& parts) {
    if (c == U'\u2580') {
        parts = {{0, 8, 0, 4}};
    } else if (c >= U'\u2581' && c <= U'\u2588') {
        // Lower blocks grow upwards from the bottom edge: U+2581 covers eighths 7 to 8, and U+2588
        // covers 0 to 8, the full cell.
        parts = {{0, 8, 8 - int(c - U'\u2580'), 8}};
    } else if (c >= U'\u2589' && c <= U'\u258F') {
        // Left blocks shrink as the code rises: U+2589 is seven eighths wide, U+258F one eighth.
        parts = {{0, 8 - int(c - U'\u2588'), 0, 8}};
    } else if (c == U'\u2590') {
        parts = {{4, 8, 0, 8}};
    } else if (c == U'\u2594') {
        parts = {{0, 8, 0, 1}};
    } else if (c == U'\u2595') {
        parts = {{7, 8, 0, 8}};
    } else if (c >= U'\u2596' && c <= U'\u259F') {
        // Quadrants: upper left 1, upper right 2, lower left 4, lower right 8.
        static constexpr int kQuadrants[] = {4, 8, 1, 13, 9, 7, 11, 2, 6, 14};
        // U+2599 has index 3 and so 13 = 1 + 4 + 8: every quadrant but the upper right.
        const int q = kQuadrants[c - U'\u2596'];
        parts.clear();
        for (int i = 0; i < 4; ++i) {
            if (q & (1 << i)) parts.push_back({i % 2 * 4, i % 2 * 4 + 4, i / 2 * 4, i / 2 * 4 + 4});
        }
    } else {
        return false;
    }
    return true;
}

// How much of the span [a, b) the pixel [p, p + 1) covers.
double Overlap(double a, double b, int p) {
    // The span [0, 4.5) covers half of pixel 4; the outer max turns a negative result, for a pixel
    // outside the span, into 0.
    return std::max(0.0, std::min(b, p + 1.0) - std::max(a, double(p)));
}

}  // namespace

// Owns the FreeType handles. As a member already built when the constructor body runs, it releases
// whatever was opened even if that body throws, hence the null checks. The face goes before the
// library it belongs to.
struct CellFont::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Int32 load_flags = FT_LOAD_RENDER;
    // Rows from the top of the cell down to the baseline.
    int baseline = 0;
    int left = 0;
    ~Face() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

CellFont::CellFont(const std::string& path, int cell_width, int cell_height, FontSize size)
    : cell_width_(cell_width), cell_height_(cell_height), face_(std::make_unique<Face>()) {
    const std::string unreadable = "cannot read the font " + path + " (install " + kFontPackage +
                                   ": apt-get install " + kFontPackage + ")";
    if (FT_Init_FreeType(&face_->library) != 0) throw std::runtime_error("cannot start FreeType");
    if (FT_New_Face(face_->library, path.c_str(), 0, &face_->face) != 0) {
        throw std::runtime_error(unreadable);
    }
    const FT_Face face = face_->face;
    if (size == FontSize::kFitCell) {
        // The largest size whose advance and line fit the cell; hinting rounds the metrics.
        int pixels = cell_height;
        for (; pixels > 1; --pixels) {
            if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0) {
                throw std::runtime_error(unreadable);
            }
            const FT_Size_Metrics& m = face->size->metrics;
            // The descender is negative below the baseline, so subtracting it adds its depth to
            // the line height.
            if (Pixels(m.max_advance) <= cell_width &&
                Pixels(m.ascender) - Pixels(m.descender) <= cell_height) {
                break;
            }
        }
        const FT_Size_Metrics& metrics = face->size->metrics;
        const int line = Pixels(metrics.ascender) - Pixels(metrics.descender);
        // In a 16-pixel cell, a line of 14 with an ascender of 11 puts the baseline at (16 - 14) /
        // 2 + 11 = 12.
        face_->baseline = (cell_height - line) / 2 + Pixels(metrics.ascender);
        face_->left = (cell_width - Pixels(metrics.max_advance)) / 2;
        // Light hinting snaps the strokes to whole rows without changing the advance.
        face_->load_flags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;
    } else {
        // 10 points at 96 dpi is the size at which DejaVu Sans Mono's advance is 8 pixels and
        // its line just fits 16; the spare rows split above and below.
        if (FT_Set_Char_Size(face, 0, FT_F26Dot6(cell_height * 10 * 64 / 16), 96, 96) != 0) {
            throw std::runtime_error(unreadable);
        }
        const double ascender = face->size->metrics.ascender / 64.0;
        const double descender = -face->size->metrics.descender / 64.0;
        // The metrics stay fractional until this single rounding, so separate rounding errors do
        // not add up and shift the line.
        face_->baseline = int(std::lround(ascender + (cell_height - ascender - descender) / 2));
    }
    // Indexed directly by character code; the control characters' cells stay zero, which is blank.
    ascii_.assign(size_t(128) * cell_width * cell_height, 0);
    for (char32_t c = U' '; c < 0x7f; ++c) {
        const std::vector<uint8_t> cell = Rasterise(c);
        std::copy(cell.begin(), cell.end(), ascii_.begin() + ptrdiff_t(c * cell.size()));
    }
}

// Defined here because the unique_ptr can delete Face only where its full definition is visible.
CellFont::~CellFont() = default;

std::string CellFont::name() const {
    return std::string(face_->face->family_name) + " " + face_->face->style_name;
}

const uint8_t* CellFont::Glyph(char32_t c) const {
    if (c < 128) return &ascii_[size_t(c) * cell_width_ * cell_height_];
    // Map elements do not move when the table grows, so pointers handed out earlier stay valid for
    // the life of the font. A first request writes to this cache and to the shared face although
    // the method is const, so threads sharing a font must take turns.
    auto [at, added] = others_.try_emplace(c);
    if (added) at->second = Rasterise(c);
    return at->second.data();
}

std::vector<uint8_t> CellFont::Rasterise(char32_t c) const {
    std::vector<uint8_t> cell(size_t(cell_width_) * cell_height_, 0);
    if (c < U' ' || (c >= 0x7f && c < 0xa0)) return cell;
    std::vector<std::array<int, 4>> parts;
    if (BlockParts(c, parts)) {
        for (const auto& [x0, x1, y0, y1] : parts) {
            const double left = x0 * cell_width_ / 8.0, right = x1 * cell_width_ / 8.0;
            const double top = y0 * cell_height_ / 8.0, bottom = y1 * cell_height_ / 8.0;
            for (int y = 0; y < cell_height_; ++y) {
                for (int x = 0; x < cell_width_; ++x) {
                    const double area = Overlap(left, right, x) * Overlap(top, bottom, y);
                    uint8_t& pixel = cell[size_t(y) * cell_width_ + x];
                    // Parts of one character can meet inside a pixel. In a cell 9 wide, the upper
                    // quadrants of U+259C each cover half of pixel 4 and add 128; the cap keeps
                    // 256 from wrapping to 0.
                    pixel = uint8_t(std::min(255L, pixel + std::lround(255 * area)));
                }
            }
        }
        return cell;
    }
    const FT_Face face = face_->face;
    // Index 0 is the font's missing-glyph picture, which would otherwise be drawn as a box.
    if (FT_Get_Char_Index(face, c) == 0 || FT_Load_Char(face, c, face_->load_flags) != 0) {
        return cell;
    }
    const FT_GlyphSlot glyph = face->glyph;
    const FT_Bitmap& bitmap = glyph->bitmap;
    for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
        // bitmap_top counts upwards from the baseline while rows count downwards: baseline 12 and
        // top 9 start the glyph at row 3. Pixels beyond the cell are dropped so that neighbours
        // are never touched.
        const int y = face_->baseline - glyph->bitmap_top + row;
        if (y < 0 || y >= cell_height_) continue;
        for (int col = 0; col < static_cast<int>(bitmap.width); ++col) {
            const int x = face_->left + glyph->bitmap_left + col;
            if (x < 0 || x >= cell_width_) continue;
            // Rows are stepped by pitch, since a bitmap row may be padded beyond its width.
            cell[size_t(y) * cell_width_ + x] = bitmap.buffer[row * bitmap.pitch + col];
        }
    }
    return cell;
}

}  // namespace celldraw
