/*
 * Turns text grids and grey pictures into float images of one size and measures how alike they
 * look. ReadGrid yields the characters, Draw paints them with the one shared font, and Judge or
 * JudgeFromAfar blurs painted text and source equally before Ssim compares them. Draw may leave
 * pixels brighter than 255; the judges cut them only after blurring, so that ink and gaps average
 * out first. Blur and Ssim index by the canvas size, so their images must be that large.
 */
#include "picture_judge.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>

#include "cell_font.h"
#include "show_format.h"

namespace judge {

using namespace show_format;

namespace {

// The inkiest printable glyph's mean coverage: a cell of it counts as white.
float WhiteInk() {
    const int pixels = kCellWidth * kCellHeight;
    float white = 0;
    for (char32_t c = U' '; c < 0x7f; ++c) {
        float sum = 0;
        for (int p = 0; p < pixels; ++p) sum += TerminalFont().Glyph(c)[p];
        // The mean covers ink and gaps alike: in an 8x16 cell, 32 pixels of 200 and the rest blank
        // give 32 * 200 / 128 = 50.
        white = std::max(white, sum / float(pixels));
    }
    return white;
}

}  // namespace

const celldraw::CellFont& TerminalFont() {
    // Built on the first call and kept until the program ends, so WhiteInk measures the same
    // glyphs that Draw paints.
    static const celldraw::CellFont font(celldraw::kFontPath, kCellWidth, kCellHeight,
                                         celldraw::FontSize::kTerminal);
    return font;
}

bool ReadPgm(const std::string& path, Image& image) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    // One whitespace byte parts the depth from the pixels; left unread, it would become the first
    // pixel and shift the rest by one.
    in.get();
    if (magic != "P5" || width != kCanvasWidth || height != kCanvasHeight || depth != 255)
        return false;
    std::vector<unsigned char> bytes(size_t(width) * height);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    image.assign(bytes.begin(), bytes.end());
    // A file with too few pixels fails the read and gives false, although image is already filled
    // by then.
    return bool(in);
}

void WritePgm(const std::string& path, const std::vector<Image>& panels) {
    std::ofstream out(path, std::ios::binary);
    const int width = kCanvasWidth * int(panels.size());
    out << "P5\n" << width << " " << kCanvasHeight << "\n255\n";
    // A PGM row spans the whole width, so row y of each panel goes out before row y + 1 of the
    // first: three panels make rows of 1920 pixels.
    for (int y = 0; y < kCanvasHeight; ++y) {
        for (const Image& panel : panels) {
            for (int x = 0; x < kCanvasWidth; ++x) {
                out.put(
                    char(std::clamp(std::lround(panel[size_t(y * kCanvasWidth + x)]), 0L, 255L)));
            }
        }
    }
}

// A tool's output as the 80x30 grid: colour escapes dropped, anything but printable ASCII a space.
std::string ReadGrid(const std::string& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = bool(in);
    std::string grid(size_t(kFrameCharacters), ' ');
    std::string line;
    // Rows and columns past the grid are dropped, and short or missing ones keep the spaces they
    // were filled with.
    for (int row = 0; row < kRows && std::getline(in, line); ++row) {
        int column = 0;
        for (size_t i = 0; i < line.size() && column < kColumns; ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            if (c == 0x1b) {  // ESC [ ... final letter
                // Stops on the first letter without using up a column: in ESC [31mA the skip ends
                // on m, and A lands in the current cell.
                while (i + 1 < line.size() &&
                       !std::isalpha(static_cast<unsigned char>(line[++i]))) {
                }
                continue;
            }
            if (c == '\r') continue;
            // Only the lead byte takes a column, so a three-byte block character such as E2 96 88
            // becomes one space and the rest of the row stays aligned.
            if ((c & 0xc0) == 0x80) continue;  // a UTF-8 continuation byte
            grid[size_t(row * kColumns + column++)] = c >= 0x20 && c < 0x7f ? char(c) : ' ';
        }
    }
    return grid;
}

// The text as a viewer's screen shows it, white on black, brightness scaled to WhiteInk.
Image Draw(const std::string& grid) {
    static const float scale = 255.0f / WhiteInk();
    const std::u32string cells(grid.begin(), grid.end());
    std::vector<uint8_t> coverage(size_t(kCanvasWidth) * kCanvasHeight);
    celldraw::DrawCoverage(TerminalFont(), kColumns, kRows, cells, coverage.data(), kCanvasWidth);
    Image image(coverage.size());
    // Not clamped here: with a WhiteInk of 100, a pixel of 200 becomes 510.
    for (size_t i = 0; i < image.size(); ++i) image[i] = coverage[i] * scale;
    return image;
}

Image Blur(const Image& image, float sigma) {
    const int width = kCanvasWidth, height = kCanvasHeight;
    // Sigma 0 means pixel for pixel, and would divide by zero in the kernel below.
    if (sigma <= 0) return image;
    const int radius = int(std::ceil(3 * sigma));
    std::vector<float> kernel;
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        kernel.push_back(std::exp(-0.5f * float(i * i) / (sigma * sigma)));
        sum += kernel.back();
    }
    // With weights that sum to 1, an evenly grey area keeps its brightness.
    for (float& k : kernel) k /= sum;
    Image pass(image.size()), out(image.size());
    // The Gaussian splits into a pass along rows and one along columns, so sigma 4 costs 2 * 25
    // products a pixel instead of 625. Past an edge the border pixel repeats, which keeps the
    // border from darkening.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float v = 0;
            for (int i = -radius; i <= radius; ++i) {
                v += kernel[size_t(i + radius)] *
                     image[size_t(y * width + std::clamp(x + i, 0, width - 1))];
            }
            pass[size_t(y * width + x)] = v;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float v = 0;
            for (int i = -radius; i <= radius; ++i) {
                v += kernel[size_t(i + radius)] *
                     pass[size_t(std::clamp(y + i, 0, height - 1) * width + x)];
            }
            out[size_t(y * width + x)] = v;
        }
    }
    return out;
}

// Mean SSIM with the usual 11x11 Gaussian window (sigma 1.5) and constants.
double Ssim(const Image& a, const Image& b) {
    const size_t n = a.size();
    Image aa(n), bb(n), ab(n);
    for (size_t i = 0; i < n; ++i) {
        aa[i] = a[i] * a[i];
        bb[i] = b[i] * b[i];
        ab[i] = a[i] * b[i];
    }
    // Radius ceil(4.5) = 5 gives the 11 taps of the window.
    const Image ma = Blur(a, 1.5f), mb = Blur(b, 1.5f);
    const Image saa = Blur(aa, 1.5f), sbb = Blur(bb, 1.5f), sab = Blur(ab, 1.5f);
    const double c1 = std::pow(0.01 * 255, 2), c2 = std::pow(0.03 * 255, 2);
    double total = 0;
    for (size_t i = 0; i < n; ++i) {
        // Variance as the mean of squares less the square of the mean, both under the same window;
        // the covariance follows the same way.
        const double va = saa[i] - double(ma[i]) * ma[i];
        const double vb = sbb[i] - double(mb[i]) * mb[i];
        const double cov = sab[i] - double(ma[i]) * mb[i];
        // c1 and c2 keep the quotient defined where both pictures are flat black: it is then c1 *
        // c2 / (c1 * c2) = 1.
        total += (2.0 * ma[i] * mb[i] + c1) * (2 * cov + c2) /
                 ((double(ma[i]) * ma[i] + double(mb[i]) * mb[i] + c1) * (va + vb + c2));
    }
    return total / double(n);
}

// The text judged at the viewer's distance (4 px), nearer (2 px) and pixel for pixel.
Score Judge(const Image& source, const Image& text) {
    Score score;
    // Figures and sigmas pair up by index, so both lists must keep the same order.
    double* figures[] = {&score.blur4, &score.blur2, &score.plain};
    const float sigmas[] = {4, 2, 0};
    for (int i = 0; i < 3; ++i) {
        Image seen = Blur(text, sigmas[i]);
        for (float& v : seen) v = std::min(v, 255.0f);
        *figures[i] = Ssim(Blur(source, sigmas[i]), seen);
    }
    return score;
}

// Gives the same number as Judge's blur4 without the work for the other two, so the steps here and
// there must stay alike.
double JudgeFromAfar(const Image& source, const Image& text) {
    Image seen = Blur(text, 4);
    for (float& v : seen) v = std::min(v, 255.0f);
    return Ssim(Blur(source, 4), seen);
}

}  // namespace judge
