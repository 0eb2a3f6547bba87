#include "text_render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <utility>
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
constexpr int kGridWidth = kColumns * kBlocksAcross;
constexpr int kGridHeight = kRows * kBlocksDown;
// Glyphs and picture are compared slightly blurred, as an eye sees text from a little way off:
// a glyph's ink counts where it lands roughly, and dense glyphs read as the tones they are.
constexpr float kBlurBlocks = 0.75f;  // Gaussian sigma, in blocks
constexpr int kBlurRadius = 2;
// How much a cell's brightness counts against its shape when choosing a glyph.
constexpr float kToneWeight = 1.0f;
// The share of a cell's brightness error passed on to the cells not yet drawn.
constexpr float kDiffusion = 0.5f;
// In a run of frames, a cell keeps its character while the picture there lies within this of the
// border between that character and the best one (in glyph units, as the cost measures them):
// further than noise moves it, nearer than a real change does. A border, not a cost: between
// faint glyphs in dark parts the costs differ little, but the border is as wide as anywhere.
constexpr float kKeepBand = 0.03f;
// A cell's picture has really changed when its mean brightness moves by more than this.
constexpr float kRealChange = 8;

using Kernel = std::array<float, 2 * kBlurRadius + 1>;

Kernel BlurKernel() {
    Kernel kernel{};
    float sum = 0;
    for (int i = -kBlurRadius; i <= kBlurRadius; ++i) {
        const float weight = std::exp(-0.5f * float(i * i) / (kBlurBlocks * kBlurBlocks));
        kernel[size_t(i + kBlurRadius)] = weight;
        sum += weight;
    }
    for (float& weight : kernel) weight /= sum;
    return kernel;
}

// Blurs a width x height grid, rows then columns; `at` maps a position outside the grid to one
// inside it.
template <typename Wrap>
void Blur(std::vector<float>& grid, int width, int height, Wrap at) {
    static const Kernel kernel = BlurKernel();
    // Kept between frames: a frame's worth of memory, not a frame's worth of page faults.
    thread_local std::vector<float> pass;
    pass.resize(grid.size());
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

// The glyphs that may be drawn, feature by feature across all glyphs, so that one cell's
// comparison with every glyph runs as straight vector arithmetic.
struct GlyphSet {
    std::string characters;
    std::vector<float> ink;      // [feature][glyph]: block means of coverage, 0 .. 1, blurred
    std::vector<float> means;    // [glyph]
    std::vector<float> base;     // [glyph]: the parts of a cell's cost that are the glyph's own
    std::vector<float> apart;    // [glyph][glyph]: how far apart two glyphs are, as costs see it
    float white = 0;             // the inkiest glyph's mean: as bright as text gets
    std::array<int, 128> index;  // a character's place in `characters`, -1 if not allowed
};

GlyphSet AllowedGlyphs(const std::string& charset) {
    GlyphSet set;
    set.index.fill(-1);
    std::vector<std::vector<float>> features;
    for (int index = 0; index < kGlyphCount; ++index) {
        const char character = char(kFirstGlyph + index);
        if (character != ' ' && !charset.empty() && charset.find(character) == std::string::npos) {
            continue;
        }
        std::vector<float> grid(kFeatures, 0);
        for (int y = 0; y < kCellHeight; ++y) {
            for (int x = 0; x < kCellWidth; ++x) {
                grid[size_t((y / kBlockSide) * kBlocksAcross + x / kBlockSide)] +=
                    kGlyphCoverage[index][y * kCellWidth + x] / (255.0f * kBlockSide * kBlockSide);
            }
        }
        // Blurred as if among copies of itself, so that a field of it stays even.
        Blur(grid, kBlocksAcross, kBlocksDown, Wrapped);
        set.index[size_t(character)] = int(set.characters.size());
        set.characters += character;
        features.push_back(grid);
    }
    const size_t count = set.characters.size();
    set.ink.resize(kFeatures * count);
    for (size_t g = 0; g < count; ++g) {
        float mean = 0, squares = 0;
        for (size_t k = 0; k < kFeatures; ++k) {
            set.ink[k * count + g] = features[g][k];
            mean += features[g][k] / kFeatures;
            squares += features[g][k] * features[g][k];
        }
        set.means.push_back(mean);
        set.base.push_back(squares + kToneWeight * kFeatures * mean * mean);
        set.white = std::max(set.white, mean);
    }
    set.apart.resize(count * count);
    for (size_t a = 0; a < count; ++a) {
        for (size_t b = 0; b < count; ++b) {
            float squares = 0;
            for (size_t k = 0; k < kFeatures; ++k) {
                const float d = features[a][k] - features[b][k];
                squares += d * d;
            }
            const float tone = set.means[a] - set.means[b];
            set.apart[a * count + b] = std::sqrt(squares + kToneWeight * kFeatures * tone * tone);
        }
    }
    return set;
}

// The glyphs for `charset`, prepared once: a video's frames all ask for the same characters.
const GlyphSet& GlyphsFor(const std::string& charset) {
    thread_local std::optional<std::pair<std::string, GlyphSet>> prepared;
    if (!prepared || prepared->first != charset) prepared.emplace(charset, AllowedGlyphs(charset));
    return prepared->second;
}

void CheckSize(const GreyImage& picture) {
    if (picture.width != show_format::kCanvasWidth ||
        picture.height != show_format::kCanvasHeight ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) {
        throw std::invalid_argument("RenderFrame: the picture is not 640x480");
    }
}

// The picture in glyph units, in blurred blocks: white is the inkiest glyph, as bright as text
// gets.
const std::vector<float>& Blocks(const GreyImage& picture, const GlyphSet& glyphs) {
    const float to_ink = glyphs.white / (255.0f * kBlockSide * kBlockSide);
    thread_local std::vector<float> grid;
    grid.assign(size_t(kGridWidth) * kGridHeight, 0);
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* line = &picture.pixels[size_t(y) * size_t(picture.width)];
        float* blocks = &grid[size_t(y / kBlockSide) * kGridWidth];
        for (int x = 0; x < picture.width; ++x) blocks[x / kBlockSide] += line[x] * to_ink;
    }
    Blur(grid, kGridWidth, kGridHeight, Clamped);
    return grid;
}

// Chooses every cell's glyph. With `before` (the text of the frame before), a cell keeps its
// character while the picture there is within kKeepBand of the border with the best one.
std::string Match(const std::vector<float>& grid, const GlyphSet& glyphs,
                  const std::string* before) {
    const size_t count = glyphs.characters.size();
    // Brightness still owed, per cell of this row and the next (Floyd-Steinberg weights).
    std::vector<float> owed(kColumns + 2, 0), owed_next(kColumns + 2, 0);
    std::vector<float> score(count);
    std::string text(size_t(show_format::kFrameCharacters), ' ');
    for (int row = 0; row < kRows; ++row) {
        const bool leftward = row % 2 == 1;  // serpentine: no drift to one side
        for (int step = 0; step < kColumns; ++step) {
            const int column = leftward ? kColumns - 1 - step : step;
            std::array<float, kFeatures> target;
            for (int y = 0; y < kBlocksDown; ++y) {
                const float* blocks = &grid[size_t(row * kBlocksDown + y) * kGridWidth +
                                            size_t(column * kBlocksAcross)];
                std::copy(blocks, blocks + kBlocksAcross, &target[size_t(y * kBlocksAcross)]);
            }
            // Black stays black: dark bars and night skies take no ink owed by their neighbours.
            if (*std::max_element(target.begin(), target.end()) <= 0) continue;
            const float carried = owed[size_t(column + 1)];
            float mean = 0;
            for (float& v : target) {
                v += carried;
                mean += v / kFeatures;
            }
            // cost = |target - ink|^2 + w N (mean - glyph mean)^2, less what is the same for all.
            const float tone = kToneWeight * kFeatures * mean;
            for (size_t g = 0; g < count; ++g) score[g] = tone * glyphs.means[g];
            for (size_t k = 0; k < kFeatures; ++k) {
                const float t = target[k];
                const float* ink = &glyphs.ink[k * count];
                for (size_t g = 0; g < count; ++g) score[g] += t * ink[g];
            }
            size_t best = 0;
            float best_cost = glyphs.base[0] - 2 * score[0];
            for (size_t g = 1; g < count; ++g) {
                const float cost = glyphs.base[g] - 2 * score[g];
                if (cost < best_cost) {
                    best = g;
                    best_cost = cost;
                }
            }
            const size_t cell = size_t(row * kColumns + column);
            if (before != nullptr) {
                const int kept = glyphs.index[static_cast<unsigned char>((*before)[cell])];
                // The cost grows by twice the distance past the border times the glyphs' distance.
                if (kept >= 0 &&
                    glyphs.base[size_t(kept)] - 2 * score[size_t(kept)] <=
                        best_cost + 2 * kKeepBand * glyphs.apart[size_t(kept) * count + best]) {
                    best = size_t(kept);
                }
            }
            text[cell] = glyphs.characters[best];
            const float error = (mean - glyphs.means[best]) * kDiffusion;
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

// Each cell's mean brightness, 0 .. 255, from the blocks.
std::vector<float> CellTones(const std::vector<float>& grid, const GlyphSet& glyphs) {
    std::vector<float> tones(size_t(show_format::kFrameCharacters), 0);
    const float to_grey = 255.0f / (glyphs.white * kFeatures);
    for (int y = 0; y < kGridHeight; ++y) {
        for (int x = 0; x < kGridWidth; ++x) {
            tones[size_t((y / kBlocksDown) * kColumns + x / kBlocksAcross)] +=
                grid[size_t(y * kGridWidth + x)] * to_grey;
        }
    }
    return tones;
}

}  // namespace

std::string RenderFrame(const GreyImage& picture, const RenderOptions& options) {
    CheckSize(picture);
    const GlyphSet& glyphs = GlyphsFor(options.charset);
    return Match(Blocks(picture, glyphs), glyphs, nullptr);
}

FrameRun::FrameRun(RenderOptions options) : options_(std::move(options)) {}

std::string FrameRun::Render(const GreyImage& picture) {
    CheckSize(picture);
    const GlyphSet& glyphs = GlyphsFor(options_.charset);
    const std::vector<float>& grid = Blocks(picture, glyphs);
    std::vector<float> tones = CellTones(grid, glyphs);
    // A cut: most of what shows has really changed, so nothing of the frame before is kept.
    bool cut = previous_.empty();
    if (!cut) {
        int shown = 0, changed = 0;
        for (size_t i = 0; i < tones.size(); ++i) {
            if (tones[i] <= 0 && tones_[i] <= 0) continue;
            ++shown;
            if (std::abs(tones[i] - tones_[i]) > kRealChange) ++changed;
        }
        cut = 2 * changed > shown;
    }
    previous_ = Match(grid, glyphs, cut ? nullptr : &previous_);
    tones_ = std::move(tones);
    return previous_;
}

GreyImage DrawFrame(std::string_view characters) {
    using namespace show_format;
    GreyImage picture;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const size_t at = size_t(row) * kColumns + size_t(column);
            const unsigned char c = at < characters.size() ? characters[at] : ' ';
            if (c <= kFirstGlyph || c >= kFirstGlyph + kGlyphCount) continue;
            const uint8_t* glyph = kGlyphCoverage[c - kFirstGlyph];
            for (int y = 0; y < kCellHeight; ++y) {
                for (int x = 0; x < kCellWidth; ++x) {
                    picture.at(column * kCellWidth + x, row * kCellHeight + y) =
                        glyph[y * kCellWidth + x];
                }
            }
        }
    }
    return picture;
}

}  // namespace textrender
