/*
 * Draws centred text on a canvas from a table of five-by-seven letter bitmaps, by two routes.
 * Plain text scales freely: for each cell it asks which glyph pixel lies under the cell's centre.
 * Titles go the other way, from each ink pixel to a fixed block of whole columns, so a letter's
 * strokes keep their widths wherever it lands. A zoomed title takes the plain route until it is
 * full size, then the title route. Both routes read the table through GlyphPixel.
 */
#include "frames/block_font.h"

#include <algorithm>
#include <cmath>

namespace showgen {
namespace {

// Rows run from top to bottom, with "#" for ink. GlyphPixel indexes them without checking their
// length, so a new entry needs all seven strings, each five characters long.
struct Glyph {
    char c;
    const char* rows[kGlyphHeight];
};

// clang-format off
constexpr Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ####", "#    ", "#    ", "#  ##", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", " # # ", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'X', {"#   #", " # # ", "  #  ", "  #  ", "  #  ", " # # ", "#   #"}},
    {'Y', {"#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#### ", "    #", "    #", " ### ", "    #", "    #", "#### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {" ### ", "#    ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "    #", " ### "}},
    {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {':', {"     ", " ##  ", " ##  ", "     ", " ##  ", " ##  ", "     "}},
    {'&', {" ##  ", "#  # ", " ##  ", " #   ", "# # #", "#  # ", " ## #"}},
    {'/', {"    #", "    #", "   # ", "  #  ", " #   ", "#    ", "#    "}},
    {'*', {"     ", "# # #", " ### ", "#####", " ### ", "# # #", "     "}},
};
// clang-format on

const Glyph* Find(char c) {
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.c == c) return &glyph;
    }
    // The table has no space and no lower-case letters, so those end here as well and come out
    // blank.
    return nullptr;
}

}  // namespace

bool GlyphPixel(char c, int px, int py) {
    const Glyph* glyph = Find(c);
    if (glyph == nullptr || px < 0 || px >= kGlyphWidth || py < 0 || py >= kGlyphHeight) {
        return false;
    }
    return glyph->rows[py][px] == '#';
}

void DrawGlyph(Canvas& canvas, char c, double x, double y, double pixel_w, double pixel_h,
               bool lit) {
    // Sizes of zero or less stop here, since both are divisors below.
    if (pixel_w <= 0 || pixel_h <= 0 || Find(c) == nullptr) return;
    int col0 = static_cast<int>(std::floor(x)), row0 = static_cast<int>(std::floor(y));
    int col1 = static_cast<int>(std::ceil(x + kGlyphWidth * pixel_w));
    int row1 = static_cast<int>(std::ceil(y + kGlyphHeight * pixel_h));
    for (int row = std::max(row0, 0); row < std::min(row1, Canvas::kHeight); ++row) {
        for (int col = std::max(col0, 0); col < std::min(col1, Canvas::kWidth); ++col) {
            // The cell's centre decides its pixel: with x = 10 and pixel_w = 2, column 11 gives
            // 0.75, pixel 0, and column 12 gives 1.25, pixel 1. floor matters left of the glyph:
            // with x = 10.8, column 10 gives -0.15, which becomes -1 and so blank, where a plain
            // cast would make it pixel 0.
            int px = static_cast<int>(std::floor((col + 0.5 - x) / pixel_w));
            int py = static_cast<int>(std::floor((row + 0.5 - y) / pixel_h));
            if (GlyphPixel(c, px, py)) canvas.Set(col, row, lit);
        }
    }
}

double TextWidth(std::string_view text, double pixel_w) {
    if (text.empty()) return 0;
    // The pixel of space after the last letter doesn't count; with it, centred text would sit half
    // a pixel too far left.
    return (static_cast<double>(text.size()) * kGlyphAdvance - 1) * pixel_w;
}

void DrawText(Canvas& canvas, std::string_view text, double cx, double cy, double pixel_w,
              double pixel_h, bool lit) {
    double x = cx - TextWidth(text, pixel_w) / 2;
    double y = cy - kGlyphHeight * pixel_h / 2;
    for (char c : text) {
        DrawGlyph(canvas, c, x, y, pixel_w, pixel_h, lit);
        // A character without a glyph still takes its advance, which is how a space leaves a gap.
        x += kGlyphAdvance * pixel_w;
    }
}

double TitleWidth(std::string_view text) {
    return text.empty() ? 0 : static_cast<double>(text.size()) * kTitleAdvance - 2;
}

void DrawTitleGlyph(Canvas& canvas, char c, int x, double y, double pixel_h, bool lit) {
    // Five glyph pixels spread over eight columns, 2, 1, 2, 1 and 2 wide, so strokes in the outer
    // and middle pixels are two columns thick.
    static constexpr int kColumnStart[kGlyphWidth + 1] = {0, 2, 3, 5, 6, 8};
    for (int px = 0; px < kGlyphWidth; ++px) {
        for (int py = 0; py < kGlyphHeight; ++py) {
            if (!GlyphPixel(c, px, py)) continue;
            // Takes the rows whose centres lie in the pixel's span. With y = 3 and pixel_h = 1.5,
            // pixel 0 covers row 3 and pixel 1 rows 4 and 5; neighbours share a bound, so they
            // neither overlap nor leave a gap.
            int row0 = static_cast<int>(std::ceil(y + py * pixel_h - 0.5));
            int row1 = static_cast<int>(std::ceil(y + (py + 1) * pixel_h - 0.5));
            for (int row = row0; row < row1; ++row) {
                for (int col = x + kColumnStart[px]; col < x + kColumnStart[px + 1]; ++col) {
                    canvas.Set(col, row, lit);
                }
            }
        }
    }
}

void DrawTitle(Canvas& canvas, std::string_view text, double cx, double cy, double pixel_h,
               bool lit) {
    // Rounded once for the whole line, so that the letters start on whole columns at an even
    // spacing.
    int x = static_cast<int>(std::lround(cx - TitleWidth(text) / 2));
    double y = cy - kGlyphHeight * pixel_h / 2;
    for (char c : text) {
        DrawTitleGlyph(canvas, c, x, y, pixel_h, lit);
        x += kTitleAdvance;
    }
}

void DrawTitleZoomed(Canvas& canvas, std::string_view text, double cx, double cy, double pixel_h,
                     double size) {
    // Nearly full size counts as full, and a larger `size` draws no bigger. At zero or below,
    // DrawGlyph draws nothing.
    if (size >= 0.999) return DrawTitle(canvas, text, cx, cy, pixel_h);
    // The same width per letter as the crisp title.
    const double full_pixel_w = kTitleAdvance / static_cast<double>(kGlyphAdvance);
    DrawText(canvas, text, cx, cy, full_pixel_w * size, pixel_h * size);
}

}  // namespace showgen
