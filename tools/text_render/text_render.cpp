#include "text_render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "glyph_table.h"

namespace textrender {

namespace {

using show_format::kCellHeight;
using show_format::kCellWidth;
using show_format::kColumns;
using show_format::kRows;

// A cell is compared in blocks of 2x2 pixels: fine enough for a glyph's strokes, coarse enough
// that a stroke one pixel off still matches.
constexpr int kBlockSide = 2;
constexpr int kBlocksAcross = kCellWidth / kBlockSide;
constexpr int kBlocksDown = kCellHeight / kBlockSide;
constexpr int kFeatures = kBlocksAcross * kBlocksDown;
// Glyphs and picture are compared slightly blurred, as an eye sees text from a little way off:
// then a glyph's ink counts where it lands roughly, and dense glyphs read as the tones they are.
constexpr float kBlurBlocks = 0.75f;  // Gaussian sigma, in blocks
constexpr int kBlurRadius = 2;
// How much a cell's brightness counts against its shape when choosing a glyph.
constexpr float kToneWeight = 1.0f;
// The share of a cell's brightness error passed on to the cells not yet drawn.
constexpr float kDiffusion = 0.7f;

using Features = std::array<float, kFeatures>;

struct Glyph {
    char character;
    Features ink;   // block means of coverage, 0 .. 1
    float mean;     // of `ink`
    float squares;  // sum of ink^2
};

using Kernel = std::array<float, 2 * kBlurRadius + 1>;

Kernel BlurKernel() {
    Kernel kernel{};
    float sum = 0;
    for (int i = -kBlurRadius; i <= kBlurRadius; ++i) {
        kernel[size_t(i + kBlurRadius)] =
            std::exp(-0.5f * float(i * i) / (kBlurBlocks * kBlurBlocks));
        sum += kernel[size_t(i + kBlurRadius)];
    }
    for (float& k : kernel) k /= sum;
    return kernel;
}

// Blurs a width x height grid in place, rows then columns; `at` maps a position outside the grid
// to one inside it.
template <typename Wrap>
void Blur(std::vector<float>& grid, int width, int height, Wrap at) {
    static const Kernel kernel = BlurKernel();
    std::vector<float> pass(grid.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int i = -kBlurRadius; i <= kBlurRadius; ++i) {
                sum += kernel[size_t(i + kBlurRadius)] * grid[size_t(y * width + at(x + i, width))];
            }
            pass[size_t(y * width + x)] = sum;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int i = -kBlurRadius; i <= kBlurRadius; ++i) {
                sum +=
                    kernel[size_t(i + kBlurRadius)] * pass[size_t(at(y + i, height) * width + x)];
            }
            grid[size_t(y * width + x)] = sum;
        }
    }
}

int Wrapped(int i, int size) {
    return (i % size + size) % size;
}
int Clamped(int i, int size) {
    return std::clamp(i, 0, size - 1);
}

// The glyphs allowed by `charset` (all printable ones when empty; always the space).
std::vector<Glyph> AllowedGlyphs(const std::string& charset) {
    std::vector<Glyph> glyphs;
    for (int index = 0; index < kGlyphCount; ++index) {
        const char character = char(kFirstGlyph + index);
        if (character != ' ' && !charset.empty() && charset.find(character) == std::string::npos) {
            continue;
        }
        Glyph glyph{character, {}, 0, 0};
        for (int y = 0; y < kCellHeight; ++y) {
            for (int x = 0; x < kCellWidth; ++x) {
                glyph.ink[(y / kBlockSide) * kBlocksAcross + x / kBlockSide] +=
                    kGlyphCoverage[index][y * kCellWidth + x] / (255.0f * kBlockSide * kBlockSide);
            }
        }
        // Blurred as if among copies of itself, so that a field of it stays even.
        std::vector<float> grid(glyph.ink.begin(), glyph.ink.end());
        Blur(grid, kBlocksAcross, kBlocksDown, Wrapped);
        std::copy(grid.begin(), grid.end(), glyph.ink.begin());
        for (float v : glyph.ink) {
            glyph.mean += v / kFeatures;
            glyph.squares += v * v;
        }
        glyphs.push_back(glyph);
    }
    return glyphs;
}

}  // namespace

std::string RenderFrame(const GreyImage& picture, const RenderOptions& options) {
    if (picture.width != show_format::kCanvasWidth ||
        picture.height != show_format::kCanvasHeight ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) {
        throw std::invalid_argument("RenderFrame: the picture is not 640x480");
    }
    const std::vector<Glyph> glyphs = AllowedGlyphs(options.charset);
    // White is the inkiest allowed glyph: brighter than that, text cannot be.
    float white = 0;
    for (const Glyph& glyph : glyphs) white = std::max(white, glyph.mean);
    const float to_ink = white / (255.0f * kBlockSide * kBlockSide);
    constexpr int kGridWidth = kColumns * kBlocksAcross;
    constexpr int kGridHeight = kRows * kBlocksDown;
    std::vector<float> grid(size_t(kGridWidth) * kGridHeight, 0);
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* line = &picture.pixels[size_t(y) * size_t(picture.width)];
        float* blocks = &grid[size_t(y / kBlockSide) * kGridWidth];
        for (int x = 0; x < picture.width; ++x) blocks[x / kBlockSide] += line[x] * to_ink;
    }
    Blur(grid, kGridWidth, kGridHeight, Clamped);

    // Brightness still owed, per cell of this row and the next (Floyd-Steinberg weights).
    std::vector<float> owed(kColumns + 2, 0), owed_next(kColumns + 2, 0);
    std::string text(size_t(show_format::kFrameCharacters), ' ');
    for (int row = 0; row < kRows; ++row) {
        const bool leftward = row % 2 == 1;  // serpentine: no drift to one side
        for (int step = 0; step < kColumns; ++step) {
            const int column = leftward ? kColumns - 1 - step : step;
            Features target{};
            for (int y = 0; y < kCellHeight; ++y) {
                const uint8_t* line =
                    &picture.pixels[size_t(row * kCellHeight + y) * size_t(picture.width) +
                                    size_t(column * kCellWidth)];
                for (int x = 0; x < kCellWidth; ++x) {
                    target[(y / kBlockSide) * kBlocksAcross + x / kBlockSide] += line[x] * to_ink;
                }
            }
            const float carried = owed[size_t(column + 1)];
            float mean = 0;
            for (float& v : target) {
                v += carried;
                mean += v / kFeatures;
            }
            const Glyph* best = &glyphs.front();
            float best_cost = 0;
            for (const Glyph& glyph : glyphs) {
                float dot = 0;
                for (int k = 0; k < kFeatures; ++k) dot += target[size_t(k)] * glyph.ink[size_t(k)];
                const float tone = mean - glyph.mean;
                const float cost = glyph.squares - 2 * dot + kToneWeight * kFeatures * tone * tone;
                if (&glyph == &glyphs.front() || cost < best_cost) {
                    best = &glyph;
                    best_cost = cost;
                }
            }
            text[size_t(row * kColumns + column)] = best->character;
            const float error = (mean - best->mean) * kDiffusion;
            const int ahead = leftward ? -1 : 1;
            owed[size_t(column + 1 + ahead)] += error * 7 / 16;
            owed_next[size_t(column + 1 - ahead)] += error * 3 / 16;
            owed_next[size_t(column + 1)] += error * 5 / 16;
            owed_next[size_t(column + 1 + ahead)] += error * 1 / 16;
        }
        owed.swap(owed_next);
        std::fill(owed_next.begin(), owed_next.end(), 0.0f);
    }
    return text;
}

}  // namespace textrender
