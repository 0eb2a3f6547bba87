/*
 * Checks how grey pictures become text, one at a time through RenderFrame and as a sequence
 * through FrameRun. The pictures are computed and the noise comes from generators with fixed
 * seeds, so the input repeats from run to run. The checks rest largely on three measures: the ink
 * a character puts in parts of its cell, the number of cells that differ between two texts, and
 * the distance between a picture and its text drawn back as an image.
 */
#include "text_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "glyph_table.h"

namespace {

using show_format::kCellHeight;
using show_format::kCellWidth;
using textrender::FrameRun;
using textrender::GreyImage;
using textrender::RenderFrame;

// The ink of `character` in the columns [x0, x1) of its cell.
int Ink(char character, int x0 = 0, int x1 = kCellWidth) {
    // Coverage is stored row by row, kCellWidth values a row. The table starts at kFirstGlyph, so
    // a character below that has no entry.
    const uint8_t* glyph = textrender::kGlyphCoverage[character - textrender::kFirstGlyph];
    int ink = 0;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = x0; x < x1; ++x) ink += glyph[y * kCellWidth + x];
    }
    return ink;
}

// A black picture with white in the pixels [x0, x1) x [y0, y1) of cell (column, row).
GreyImage LitCell(int column, int row, int x0, int y0, int x1, int y1) {
    GreyImage picture;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            picture.at(column * kCellWidth + x, row * kCellHeight + y) = 255;
    }
    return picture;
}

// The text has no line breaks: row 1 begins right after the kColumns characters of row 0.
char CellOf(const std::string& text, int column, int row) {
    return text[size_t(row * show_format::kColumns + column)];
}

// Taking the sum modulo 256 makes the brightness jump from 255 back to 0 again and again, which
// gives hard edges without any randomness.
GreyImage Busy() {
    GreyImage picture;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.at(x, y) = uint8_t((x * x / 7 + y * 3 + (x ^ y)) % 256);
        }
    }
    return picture;
}

// A picture as a camera might see it: a soft gradient, a bright disc and a dark slanted bar.
GreyImage Photo(int shift = 0) {
    GreyImage picture;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // The shift enters through u alone, so the gradient, disc and bar move right together
            // while the part that grows with y stays. The disc falls from 230 at its centre to
            // about 190 at its rim.
            const double u = x - shift, disc = std::hypot(u - 250, y - 220);
            double v = 60 + 100 * u / picture.width + 40 * y / picture.height;
            if (disc < 120) v = 230 - disc / 3;
            if (std::abs(u - 450 - y / 3.0) < 30) v = 20;
            picture.at(x, y) = uint8_t(std::clamp(v, 0.0, 255.0));
        }
    }
    return picture;
}

// `picture` with fresh Gaussian noise of `sigma` grey levels, as a camera's frames have it.
GreyImage Noisy(GreyImage picture, std::mt19937& random, double sigma = 3) {
    // The generator is passed by reference, so successive calls continue its sequence and give the
    // same picture different noise.
    std::normal_distribution<double> noise(0, sigma);
    for (uint8_t& v : picture.pixels)
        v = uint8_t(std::clamp(std::lround(v + noise(random)), 0L, 255L));
    return picture;
}

// Walks the length of `a`, so `b` must be at least as long.
int CellsChanged(const std::string& a, const std::string& b) {
    int changed = 0;
    for (size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i];
    return changed;
}

// How far the text is from the picture as an eye sees it from afar: the mean squared difference
// of the means of 8x8 pixels, the text's brightness scaled so that its inkiest glyph is white.
double Distance(const GreyImage& picture, const std::string& text) {
    double white = 0;
    for (char c = ' '; c <= '~'; ++c) white = std::max(white, double(Ink(c)));
    // A cell of the inkiest glyph averages white / (kCellWidth * kCellHeight), which this scale
    // takes to 255; an average of 102 would give a scale of 2.5.
    const double scale = 255.0 * kCellWidth * kCellHeight / white;
    const GreyImage drawn = textrender::DrawFrame(text);
    double sum = 0;
    int blocks = 0;
    for (int y = 0; y < picture.height; y += 8) {
        for (int x = 0; x < picture.width; x += 8) {
            double a = 0, b = 0;
            for (int dy = 0; dy < 8; ++dy) {
                for (int dx = 0; dx < 8; ++dx) {
                    a += picture.at(x + dx, y + dy) / 64.0;
                    b += drawn.at(x + dx, y + dy) * scale / 64.0;
                }
            }
            sum += (a - b) * (a - b);
            ++blocks;
        }
    }
    return sum / blocks;
}

TEST(FrameRun, APictureThatStandsStillWithNoiseKeepsItsText) {
    std::mt19937 random(7);
    FrameRun run;
    std::string alone_before, run_before;
    int alone_changed = 0, run_changed = 0;
    constexpr int kFrames = 12;
    for (int f = 0; f < kFrames; ++f) {
        // Both ways get the same noisy frame, so a difference in their counts comes from what the
        // run keeps between frames.
        const GreyImage frame = Noisy(Photo(), random);
        const std::string alone = RenderFrame(frame), ours = run.Render(frame);
        // The first frame has no text before it to compare with: 12 frames give 11 comparisons,
        // hence kFrames - 1 in the limit below.
        if (f > 0) {
            alone_changed += CellsChanged(alone, alone_before);
            run_changed += CellsChanged(ours, run_before);
        }
        alone_before = alone;
        run_before = ours;
    }
    // Each frame alone boils; the run changes under 1 % of the cells a frame.
    EXPECT_GT(alone_changed, 4 * run_changed);
    EXPECT_LT(run_changed, (kFrames - 1) * show_format::kFrameCharacters / 100);
}

TEST(FrameRun, TheFrameAfterACutIsAsGoodAsThatPictureAlone) {
    // From the picture to its negative, and from a still to a busy picture.
    GreyImage negative = Photo();
    for (uint8_t& v : negative.pixels) v = uint8_t(255 - v);
    const GreyImage cuts[][2] = {{Photo(), negative}, {Photo(), Busy()}, {Busy(), Photo(40)}};
    for (const auto& [from, to] : cuts) {
        FrameRun run;
        std::mt19937 random(3);
        // Four noisy frames settle the run on the old picture. The new one comes without noise, so
        // both distances are measured to exactly the picture that was rendered.
        for (int f = 0; f < 4; ++f) run.Render(Noisy(from, random));
        const std::string after = run.Render(to);
        EXPECT_LE(Distance(to, after), Distance(to, RenderFrame(to)) * 1.01);
    }
}

TEST(FrameRun, ASlowPanMovesThePictureEveryFrame) {
    // The picture moves one pixel a frame; the text follows it, as each frame alone does.
    FrameRun run;
    std::string before;
    for (int shift = 0; shift < 24; ++shift) {
        const GreyImage frame = Photo(shift);
        const std::string ours = run.Render(frame);
        // Keeping cells steady against noise must not freeze a picture that moves by a single
        // pixel.
        if (shift > 0) {
            EXPECT_GT(CellsChanged(ours, before), 0) << "shift " << shift;
        }
        EXPECT_LE(Distance(frame, ours), Distance(frame, RenderFrame(frame)) * 1.05)
            << "shift " << shift;
        before = ours;
    }
}

TEST(FrameRun, SameFramesGiveTheSameTextEveryTime) {
    std::vector<GreyImage> frames;
    std::mt19937 random(11);
    // f / 2 is a whole number, so the shifts are 0, 0, 1, 1, 2, 2: the sequence both stands still
    // and moves.
    for (int f = 0; f < 6; ++f) frames.push_back(Noisy(Photo(f / 2), random));
    FrameRun first, second, other({.charset = "/\\-|#"});
    for (const GreyImage& frame : frames) {
        const std::string text = first.Render(frame);
        other.Render(Busy());  // another run in between changes nothing
        EXPECT_EQ(second.Render(frame), text);
    }
}

TEST(TextRender, BlackGivesSpaces) {
    EXPECT_EQ(RenderFrame(GreyImage{}), std::string(show_format::kFrameCharacters, ' '));
}

TEST(TextRender, CellLitOnItsLeftHalfGetsACharacterHeavierOnTheLeft) {
    // The test weighs the two halves of whatever character comes back, so it does not depend on
    // one particular glyph.
    const char c = CellOf(RenderFrame(LitCell(40, 15, 0, 0, kCellWidth / 2, kCellHeight)), 40, 15);
    EXPECT_GT(Ink(c, 0, kCellWidth / 2), Ink(c, kCellWidth / 2, kCellWidth)) << "got '" << c << "'";
}

TEST(TextRender, HorizontalAndVerticalEdgesGetDifferentCharacters) {
    struct Edge {
        const char* name;
        GreyImage picture;
    };
    const Edge edges[] = {
        {"top half lit", LitCell(10, 5, 0, 0, kCellWidth, kCellHeight / 2)},
        {"bottom half lit", LitCell(10, 5, 0, kCellHeight / 2, kCellWidth, kCellHeight)},
        {"left half lit", LitCell(10, 5, 0, 0, kCellWidth / 2, kCellHeight)},
        {"right half lit", LitCell(10, 5, kCellWidth / 2, 0, kCellWidth, kCellHeight)},
    };
    std::string seen;
    for (const Edge& edge : edges) {
        const char c = CellOf(RenderFrame(edge.picture), 10, 5);
        EXPECT_NE(c, ' ') << edge.name;
        // Earlier characters gather in `seen`, so all four must differ from each other: top from
        // bottom too, not just horizontal from vertical.
        EXPECT_EQ(seen.find(c), std::string::npos) << edge.name << " got '" << c << "' again";
        seen += c;
    }
}

TEST(TextRender, BrighterGreyGivesNoLessInk) {
    // Starts below any possible ink, so that black with no ink at all passes the first comparison.
    long previous = -1;
    for (int level = 0; level <= 255; level += 15) {
        GreyImage picture;
        picture.pixels.assign(picture.pixels.size(), uint8_t(level));
        long ink = 0;
        for (char c : RenderFrame(picture)) ink += Ink(c);
        EXPECT_GE(ink, previous) << "grey " << level;
        previous = ink;
    }
}

TEST(TextRender, SameTextEveryTimeAndOnlyPrintableCharacters) {
    const std::string text = RenderFrame(Busy());
    ASSERT_EQ(text.size(), size_t(show_format::kFrameCharacters));
    EXPECT_EQ(RenderFrame(Busy()), text);
    for (char c : text) EXPECT_TRUE(c >= 0x20 && c <= 0x7e) << int(c);
    // A text of nothing but spaces would pass all the checks above.
    EXPECT_NE(text.find_first_not_of(' '), std::string::npos);
}

TEST(TextRender, RestrictedCharactersAndTheSpaceOnly) {
    const std::string text = RenderFrame(Busy(), {.charset = "/\\-|#"});
    // The space is accepted although the set does not name it; the next check rules out a text of
    // nothing else.
    EXPECT_EQ(text.find_first_not_of("/\\-|# "), std::string::npos);
    EXPECT_NE(text.find_first_not_of(' '), std::string::npos);
    GreyImage white;
    white.pixels.assign(white.pixels.size(), 255);
    EXPECT_EQ(RenderFrame(white, {.charset = "/\\-|#"}),
              std::string(show_format::kFrameCharacters, '#'));
}

TEST(TextRender, RefusesAPictureOfAnotherSize) {
    GreyImage small;
    small.width = 320;
    // The pixels are cut to fit the new width, so the picture agrees with itself and its size is
    // what gets refused.
    small.pixels.resize(320 * 480);
    EXPECT_THROW(RenderFrame(small), std::invalid_argument);
}

}  // namespace
