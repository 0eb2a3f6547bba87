// Words: the title's return, the closing credits and the last card.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "frames/block_font.h"
#include "frames/scenes.h"

namespace showgen {
namespace {

struct CreditLine {
    std::string_view text;
    double pixel_w, pixel_h;
    double gap_after;  // rows
};

constexpr CreditLine kCredits[] = {
    {"STARSHOW", 1.6, 2.0, 5}, {"MUSIC", 1.0, 1.0, 2},         {"OUR OWN SYNTH", 1.0, 1.0, 5},
    {"PICTURES", 1.0, 1.0, 2}, {"80 X 30 STARS", 1.0, 1.0, 5}, {"MADE IN", 1.0, 1.0, 2},
    {"C++20", 1.0, 1.0, 5},    {"THANK YOU!", 1.0, 1.0, 0},
};

// Bayer order for a 4x4 dither: dissolves that look even at any step.
double DitherLevel(int col, int row) {
    static constexpr int kBayer[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (kBayer[row % 4][col % 4] + 0.5) / 16.0;
}

}  // namespace

void WaveTitleScene(Canvas& canvas, const Moment& m) {
    DrawTwinkles(canvas, m, 40, 900);
    constexpr std::string_view kTitle = "STARSHOW";
    const double ph = 2.0;
    int x = static_cast<int>(40 - TitleWidth(kTitle) / 2);
    for (size_t i = 0; i < kTitle.size(); ++i) {
        // A wave runs through the letters, and each beat one letter jumps.
        double wave = 3.5 * std::sin(m.local * std::numbers::pi / 4 - i * 0.8);
        bool jumper = static_cast<int>(std::floor(m.local)) % 8 == static_cast<int>(i);
        double jump = jumper ? 3 * std::sin(m.beat_phase() * std::numbers::pi) : 0;
        double y = 15 - kGlyphHeight * ph / 2 + wave - jump;
        canvas.FillRect(x - 1, y - 1, x + 9, y + kGlyphHeight * ph + 1, false);
        DrawTitleGlyph(canvas, kTitle[i], x, y, ph);
        x += kTitleAdvance;
    }
}

void CreditsScene(Canvas& canvas, const Moment& m) {
    DrawTwinkles(canvas, m, 25, 1000);
    double total = 0;
    for (const CreditLine& line : kCredits) total += kGlyphHeight * line.pixel_h + line.gap_after;
    // Roll from below the screen until the last line leaves the top, over four bars.
    double scroll = (30 + total + 1) * std::min(1.0, m.local / 16);
    double y = 30 - scroll;
    for (const CreditLine& line : kCredits) {
        double h = kGlyphHeight * line.pixel_h;
        bool title = line.pixel_w > 1;
        double w = title ? TitleWidth(line.text) : TextWidth(line.text, line.pixel_w);
        canvas.FillRect(40 - w / 2 - 1, y - 1, 40 + w / 2 + 1, y + h + 1, false);
        if (title) {
            DrawTitle(canvas, line.text, 40, y + h / 2, line.pixel_h);
        } else {
            DrawText(canvas, line.text, 40, y + h / 2, line.pixel_w, line.pixel_h);
        }
        y += h + line.gap_after;
    }
}

void TheEndScene(Canvas& canvas, const Moment& m) {
    DrawTwinkles(canvas, m, 45, 1100);
    double size = 0.6 + 0.4 * EaseOut(m.local / 4);
    Canvas card;
    DrawTitleZoomed(card, "THE END", 40, 14, 2.0, size);
    double half_w = TitleWidth("THE END") * size / 2, half_h = kGlyphHeight * 2.0 * size / 2;
    // Over the last bar the words dissolve, leaving the stars.
    double fade = Clamp01((m.local - 8) / 4);
    for (int row = 0; row < Canvas::kHeight; ++row) {
        for (int col = 0; col < Canvas::kWidth; ++col) {
            bool inside =
                std::fabs(col + 0.5 - 40) < half_w + 2 && std::fabs(row + 0.5 - 14) < half_h + 2;
            if (inside && fade < 1) canvas.Set(col, row, false);
            if (card.Get(col, row) && DitherLevel(col, row) >= fade) canvas.Set(col, row);
        }
    }
}

}  // namespace showgen
