/*
 * Turns a tool's coloured text into a grid of cells, the grid into a picture, and that picture
 * into two figures against its source. ReadColourGrid walks the text once, handing SGR escapes to
 * a running Attributes and other bytes to NextCharacter, and stores every cell's colours already
 * resolved. DrawColours gives the same interleaved float layout as ReadPpm, so JudgeColours can
 * compare the two pixel by pixel. Scoring goes from sRGB bytes to linear light, then to OKLab;
 * blurring for the chroma figure happens between those two steps.
 */
#include "colour_judge.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <tuple>

#include "show_format.h"

namespace judge {

using namespace show_format;
using celldraw::Rgb;

namespace {

// The 16 colours as the VGA palette has them, the one 16-colour pictures (libcaca's) are made
// for: dark ones at two thirds, bright ones with a third added, and brown.
constexpr std::array<Rgb, 16> kSixteen = {{{0, 0, 0},
                                           {170, 0, 0},
                                           {0, 170, 0},
                                           {170, 85, 0},
                                           {0, 0, 170},
                                           {170, 0, 170},
                                           {0, 170, 170},
                                           {170, 170, 170},
                                           {85, 85, 85},
                                           {255, 85, 85},
                                           {85, 255, 85},
                                           {255, 255, 85},
                                           {85, 85, 255},
                                           {255, 85, 255},
                                           {85, 255, 255},
                                           {255, 255, 255}}};

// One of the 256 colours: the 16, the 6x6x6 cube, then 24 greys.
Rgb Palette(int n) {
    // Clamping keeps a number read from the text inside the tables below, so 300 is taken as 255.
    n = std::clamp(n, 0, 255);
    if (n < 16) return kSixteen[size_t(n)];
    if (n >= 232) {
        // Greys run from 8 at 232 to 238 at 255.
        const auto grey = uint8_t(8 + 10 * (n - 232));
        return {grey, grey, grey};
    }
    static constexpr uint8_t kLevels[] = {0, 95, 135, 175, 215, 255};
    // The cube is a base-6 number with red as the highest digit: 196 becomes 180, whose digits are
    // 5, 0, 0, giving {255, 0, 0}.
    n -= 16;
    return {kLevels[n / 36], kLevels[n / 6 % 6], kLevels[n % 6]};
}

// A colour as SGR sets it: the terminal's own, one of the 16, or any other.
struct Pen {
    // The enumerators belong to Pen's scope, so inside Attributes a bare kSixteen still means the
    // colour table and Pen::kSixteen the kind.
    enum Kind { kDefault, kSixteen, kExact } kind = kDefault;
    int index = 0;
    Rgb rgb;
};

// The SGR state that lasts from one escape to the next. Bold, blink and reverse are kept as flags
// and worked out only in Colours, so the order in which a colour and its flag arrive does not
// matter.
struct Attributes {
    Pen ink, paper;
    bool bold = false, blink = false, reverse = false;

    // The cell's ink and paper as the screen shows them.
    std::pair<Rgb, Rgb> Colours() const {
        const auto resolve = [](const Pen& pen, bool bright, Rgb fallback) {
            if (pen.kind == Pen::kDefault) return fallback;
            if (pen.kind == Pen::kSixteen) return kSixteen[size_t(pen.index + (bright ? 8 : 0))];
            return pen.rgb;
        };
        // Only the dark eight can be brightened. The index test also keeps index + 8 within the
        // table; colours already bright, exact colours and the terminal's own stay as they are.
        const bool bright_ink = bold && ink.kind == Pen::kSixteen && ink.index < 8;
        const bool bright_paper = blink && paper.kind == Pen::kSixteen && paper.index < 8;
        Rgb fore = resolve(ink, bright_ink, {255, 255, 255});
        Rgb back = resolve(paper, bright_paper, {0, 0, 0});
        // Swapping comes after the defaults and brightening are settled, so reverse with no
        // colours set gives black on white, and a bold ink carries its bright colour to the
        // background.
        if (reverse) std::swap(fore, back);
        return {fore, back};
    }

    // 38;5;N and 38;2;R;G;B (and 48;...): the pen and how many parameters it took.
    static size_t Extended(const std::vector<int>& p, size_t i, Pen& pen) {
        if (i + 2 < p.size() && p[i + 1] == 5) {
            pen = {Pen::kExact, 0, Palette(p[i + 2])};
            return 2;
        }
        if (i + 4 < p.size() && p[i + 1] == 2) {
            pen = {Pen::kExact,
                   0,
                   {uint8_t(std::clamp(p[i + 2], 0, 255)), uint8_t(std::clamp(p[i + 3], 0, 255)),
                    uint8_t(std::clamp(p[i + 4], 0, 255))}};
            return 4;
        }
        // This count moves the caller to the last parameter, so its loop ends and leftover numbers
        // are not taken for codes of their own.
        return p.size() - i - 1;  // unreadable: the rest of the sequence
    }

    // Parameters act from left to right, so a 0 in the middle clears what came before it and the
    // later ones build on the cleared state. Codes not listed are ignored.
    void Apply(const std::vector<int>& p) {
        for (size_t i = 0; i < p.size(); ++i) {
            const int code = p[i];
            if (code == 0) {
                *this = {};
            } else if (code == 1 || code == 22) {
                bold = code == 1;
            } else if (code == 5 || code == 25) {
                blink = code == 5;
            } else if (code == 7 || code == 27) {
                reverse = code == 7;
            } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
                // The last digit is the colour and the nineties add 8: 31 gives index 1, 97 gives
                // 15.
                ink = {Pen::kSixteen, code % 10 + (code >= 90 ? 8 : 0), {}};
            } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
                paper = {Pen::kSixteen, code % 10 + (code >= 100 ? 8 : 0), {}};
            } else if (code == 39) {
                ink = {};
            } else if (code == 49) {
                paper = {};
            } else if (code == 38) {
                i += Extended(p, i, ink);
            } else if (code == 48) {
                i += Extended(p, i, paper);
            }
        }
    }
};

// The next UTF-8 character of `text` at `i`, moving `i` past it; U+FFFD for a broken one.
char32_t NextCharacter(const std::string& text, size_t& i) {
    // The caller must make sure `i` is inside the text. At least this byte is consumed whatever
    // follows, so a loop over broken text still advances.
    const auto byte = static_cast<unsigned char>(text[i++]);
    if (byte < 0x80) return byte;
    const int more = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : byte >= 0xc0 ? 1 : -1;
    if (more < 0) return U'\uFFFD';
    // The mask keeps the lead byte's payload: five bits for one following byte, four for two,
    // three for three. E2 96 88 starts as 2, then becomes 0x96 and finally 0x2588.
    char32_t c = byte & (0x3f >> more);
    for (int k = 0; k < more; ++k) {
        // The byte that breaks the sequence is left unread, so a newline or escape after a cut-off
        // character still has its effect.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) {
            return U'\uFFFD';
        }
        c = c << 6 | (static_cast<unsigned char>(text[i++]) & 0x3f);
    }
    return c;
}

// Undoes the sRGB curve, from 0 .. 255 to 0 .. 1, with its straight piece near black. Values must
// pass through here before being averaged: 128 is only about 0.22 of full light.
float Linear(float srgb) {
    const float v = srgb / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

struct Lab {
    float l, a, b;
};

// Takes linear light, not sRGB values: a matrix to three cone-like responses, their cube roots,
// then a second matrix. Each row of the first sums to about 1, so white gives l near 1 with a and
// b near 0.
Lab Oklab(float r, float g, float b) {
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// The picture's three channels in linear light.
std::array<Image, 3> LinearChannels(const ColourImage& image) {
    std::array<Image, 3> channels;
    for (Image& c : channels) c.resize(image.size() / 3);
    // Interleaved values are split by remainder and quotient: value 7 is the green of pixel 2.
    for (size_t i = 0; i < image.size(); ++i) channels[i % 3][i / 3] = Linear(image[i]);
    return channels;
}

// OKLab lightness a pixel, 0 .. 255.
Image Lightness(const std::array<Image, 3>& linear) {
    Image lightness(linear[0].size());
    for (size_t i = 0; i < lightness.size(); ++i) {
        lightness[i] = 255 * Oklab(linear[0][i], linear[1][i], linear[2][i]).l;
    }
    return lightness;
}

}  // namespace

bool ReadPpm(const std::string& path, ColourImage& image) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow pixel bytes that happen to equal a space or newline.
    in.get();
    if (magic != "P6" || width != kCanvasWidth || height != kCanvasHeight || depth != 255) {
        return false;
    }
    std::vector<unsigned char> bytes(size_t(width) * height * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    image.assign(bytes.begin(), bytes.end());
    // A file cut short fails here, after `image` has been overwritten with zeros for the missing
    // bytes; a wrong header leaves `image` untouched.
    return bool(in);
}

void WritePpm(const std::string& path, const std::vector<ColourImage>& panels) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kCanvasWidth * int(panels.size()) << " " << kCanvasHeight << "\n255\n";
    for (int y = 0; y < kCanvasHeight; ++y) {
        for (const ColourImage& panel : panels) {
            // One row of each panel is written in turn, since a PPM stores whole rows. Every panel
            // must therefore hold a full canvas.
            for (size_t i = size_t(y) * kCanvasWidth * 3; i < size_t(y + 1) * kCanvasWidth * 3;
                 ++i) {
                out.put(char(std::clamp(std::lround(panel[i]), 0L, 255L)));
            }
        }
    }
}

// A file that cannot be opened sets `found` to false and yields a grid of spaces. Cells the text
// never reaches also stay spaces.
celldraw::CellGrid ReadColourGrid(const std::string& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = bool(in);
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    celldraw::CellGrid grid{kColumns, kRows, std::u32string(kFrameCharacters, U' '),
                            std::vector<Rgb>(kFrameCharacters, Rgb{255, 255, 255}),
                            std::vector<Rgb>(kFrameCharacters)};
    // Declared outside the loop because colours carry on across line ends until another escape
    // changes them.
    Attributes pen;
    int row = 0, column = 0;
    for (size_t i = 0; i < text.size() && row < kRows;) {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = i + 2;
            while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7e)) ++end;
            // Other control sequences are skipped whole, without effect on the grid. One with no
            // final byte runs to the end of the text and ends the reading.
            if (end < text.size() && text[end] == 'm') {
                std::vector<int> params;
                std::string number;
                // The loop includes the final 'm' so that it closes the last number. An empty
                // number counts as 0, so a bare ESC[m resets, while ESC[1;31m gives {1, 31}, the
                // bright red.
                for (size_t k = i + 2; k <= end; ++k) {
                    if (text[k] == ';' || text[k] == ':' || k == end) {
                        params.push_back(number.empty() ? 0 : std::stoi(number));
                        number.clear();
                    } else if (std::isdigit(static_cast<unsigned char>(text[k]))) {
                        number += text[k];
                    }
                }
                pen.Apply(params);
            }
            i = end + 1;
            continue;
        }
        const char32_t c = NextCharacter(text, i);
        if (c == U'\n') {
            ++row;
            column = 0;
        } else if (c != U'\r' && column < kColumns) {
            // Characters beyond the last column are dropped rather than wrapped, so an overlong
            // line cannot shift the rows below it.
            const size_t at = size_t(row) * kColumns + size_t(column++);
            grid.characters[at] = c < U' ' ? U' ' : c;
            std::tie(grid.ink[at], grid.paper[at]) = pen.Colours();
        }
    }
    return grid;
}

ColourImage DrawColours(const celldraw::CellGrid& grid) {
    const std::vector<uint8_t> rgb = celldraw::DrawColours(TerminalFont(), grid);
    return ColourImage(rgb.begin(), rgb.end());
}

ColourScore JudgeColours(const ColourImage& source, const ColourImage& text) {
    // Both pictures must have the same size, since the loops below index the text's channels by
    // the source's length.
    const std::array<Image, 3> from = LinearChannels(source), to = LinearChannels(text);
    ColourScore score;
    score.lightness = JudgeFromAfar(Lightness(from), Lightness(to));
    std::array<Image, 3> near, far;
    for (int c = 0; c < 3; ++c) {
        // `near` holds the source and `far` the text. Blurring linear channels before the OKLab
        // step mixes light as distance does; the cube roots would make averaging afterwards give
        // another colour.
        near[size_t(c)] = Blur(from[size_t(c)], 4);
        far[size_t(c)] = Blur(to[size_t(c)], 4);
    }
    double distance = 0;
    for (size_t i = 0; i < near[0].size(); ++i) {
        const Lab a = Oklab(near[0][i], near[1][i], near[2][i]);
        const Lab b = Oklab(far[0][i], far[1][i], far[2][i]);
        // Only a and b enter the distance, as lightness has its own score above. A mean distance
        // of 0.05 is reported as 5.
        distance += std::hypot(a.a - b.a, a.b - b.b);
    }
    score.chroma = 100 * distance / double(near[0].size());
    return score;
}

}  // namespace judge
