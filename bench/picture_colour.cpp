// Scores coloured text pictures against their colour sources as a viewer sees them: every tool's
// text drawn in its colours with the same glyphs into the 640x480 canvas, then SSIM on the
// lightness and the distance of the chroma, both at 4 px (colour_judge.h). Ours is the renderer's
// text with make-show --colour's colours. Writes side-by-side pictures (source | ours | best peer)
// and ours in white next to ours in colour.
//   picture_colour LIST OUTDIR
// LIST: a line per input, "NAME KIND COLOUR.ppm GREY.pgm PEER..."; each peer's text is in
// OUTDIR/NAME.PEER.txt and, where the peer has other modes, OUTDIR/NAME.PEER.MODE.txt (MODE
// inverted, fill or inverted.fill): the one nearest in colour counts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cell_colours.h"
#include "colour_judge.h"
#include "show_format.h"
#include "text_render.h"

using namespace judge;
using namespace show_format;

namespace {

// Ours: the renderer's characters for the grey picture, each in the colour make-show --colour
// gives it from the colour picture's cells.
celldraw::CellGrid Ours(const Image& grey, const ColourImage& colour) {
    textrender::GreyImage picture;
    for (size_t i = 0; i < grey.size(); ++i) picture.pixels[i] = uint8_t(grey[i]);
    const std::string characters = textrender::RenderFrame(picture);
    std::string frame;
    for (int row = 0; row < kRows; ++row) {
        frame.append(characters, size_t(row) * kColumns, kColumns).append("\r\n");
    }
    makeshow::ColourCells cells{kColumns, kRows, std::vector<uint8_t>(kFrameColourBytes)};
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int y = 0; y < kCellHeight; ++y) {
                    for (int x = 0; x < kCellWidth; ++x) {
                        sum += colour[(size_t(row * kCellHeight + y) * kCanvasWidth +
                                       size_t(column * kCellWidth + x)) *
                                          3 +
                                      size_t(c)];
                    }
                }
                cells.rgb[size_t(row * kColumns + column) * 3 + size_t(c)] =
                    uint8_t(std::lround(sum / (kCellWidth * kCellHeight)));
            }
        }
    }
    const std::string colours = makeshow::FrameColours(cells, {0, 0, kColumns, kRows}, frame);
    celldraw::CellGrid grid{kColumns,
                            kRows,
                            std::u32string(characters.begin(), characters.end()),
                            std::vector<celldraw::Rgb>(kFrameCharacters),
                            {}};
    for (size_t i = 0; i < grid.ink.size(); ++i) {
        grid.ink[i] = {uint8_t(colours[3 * i]), uint8_t(colours[3 * i + 1]),
                       uint8_t(colours[3 * i + 2])};
    }
    return grid;
}

// Ours with a paper colour as well, which a show cannot carry yet: each cell's ink and paper
// the least-squares fit of the picture under it drawn through the glyph, channel by channel.
// Measured to tell what a background colour a cell would be worth.
celldraw::CellGrid InkAndPaper(celldraw::CellGrid grid, const ColourImage& colour) {
    grid.paper.assign(grid.ink.size(), {});
    constexpr int kPixels = kCellWidth * kCellHeight;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const size_t cell = size_t(row * kColumns + column);
            const uint8_t* glyph = TerminalFont().Glyph(grid.characters[cell]);
            double ink = 0, ink2 = 0;  // the glyph's mean coverage and its mean square
            for (int p = 0; p < kPixels; ++p) {
                ink += glyph[p] / 255.0 / kPixels;
                ink2 += glyph[p] / 255.0 * glyph[p] / 255.0 / kPixels;
            }
            const double spread = ink2 - ink * ink;
            uint8_t fore[3], back[3];
            for (int c = 0; c < 3; ++c) {
                double mean = 0, inked = 0;
                for (int y = 0; y < kCellHeight; ++y) {
                    for (int x = 0; x < kCellWidth; ++x) {
                        const double v = colour[(size_t(row * kCellHeight + y) * kCanvasWidth +
                                                 size_t(column * kCellWidth + x)) *
                                                    3 +
                                                size_t(c)];
                        mean += v / kPixels;
                        inked += v * glyph[y * kCellWidth + x] / 255.0 / kPixels;
                    }
                }
                const double step = spread > 1e-6 ? (inked - ink * mean) / spread : 0;
                const double paper = mean - ink * step;
                fore[c] = uint8_t(std::clamp(std::lround(paper + step), 0L, 255L));
                back[c] = uint8_t(std::clamp(std::lround(paper), 0L, 255L));
            }
            grid.ink[cell] = {fore[0], fore[1], fore[2]};
            grid.paper[cell] = {back[0], back[1], back[2]};
        }
    }
    return grid;
}

bool AllAscii(const celldraw::CellGrid& grid) {
    for (char32_t c : grid.characters) {
        if (c < U' ' || c > U'~') return false;
    }
    return true;
}

struct Tally {
    double lightness = 0, chroma = 0;
    int inputs = 0;
    bool ascii = true;
    void Add(const ColourScore& s) {
        lightness += s.lightness;
        chroma += s.chroma;
        ++inputs;
    }
    ColourScore Mean() const { return {lightness / inputs, chroma / inputs}; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture_colour LIST OUTDIR\n");
        return 2;
    }
    const std::string outdir = argv[2];
    std::ifstream list(argv[1]);
    std::map<std::string, std::map<std::string, Tally>> by_kind;  // kind, tool
    std::map<std::string, Tally> overall;
    std::vector<std::string> order = {"ours", "ours+paper"};
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream words(line);
        std::string name, kind, colour_path, grey_path, peer;
        words >> name >> kind >> colour_path >> grey_path;
        ColourImage source;
        Image grey;
        if (!ReadPpm(colour_path, source) || !ReadPgm(grey_path, grey)) {
            std::fprintf(stderr, "picture_colour: %s or %s: not a 640x480 picture\n",
                         colour_path.c_str(), grey_path.c_str());
            return 1;
        }
        std::printf("\n%s (%s)\n%-24s %10s %10s\n", name.c_str(), kind.c_str(), "tool", "lightness",
                    "chroma");
        const auto note = [&](const std::string& tool, const std::string& label,
                              const ColourScore& s, bool ascii) {
            std::printf("%-24s %10.4f %10.2f\n", label.c_str(), s.lightness, s.chroma);
            by_kind[kind][tool].Add(s);
            overall[tool].Add(s);
            overall[tool].ascii = overall[tool].ascii && ascii;
        };
        const celldraw::CellGrid our_grid = Ours(grey, source);
        const ColourImage ours = DrawColours(our_grid);
        note("ours", "ours", JudgeColours(source, ours), true);
        note("ours+paper", "ours+paper (not a show)",
             JudgeColours(source, DrawColours(InkAndPaper(our_grid, source))), true);
        celldraw::CellGrid white = our_grid;
        white.ink.clear();
        WritePpm(outdir + "/" + name + ".ours.white-and-colour.ppm", {DrawColours(white), ours});

        ColourImage best_peer;
        double best_peer_chroma = 1e9;
        while (words >> peer) {
            if (std::find(order.begin(), order.end(), peer) == order.end()) order.push_back(peer);
            ColourScore best{0, 1e9};
            std::string best_label;
            ColourImage best_image;
            bool ascii = true;
            for (const std::string mode : {"", ".inverted", ".fill", ".inverted.fill"}) {
                bool found = false;
                const celldraw::CellGrid grid =
                    ReadColourGrid(outdir + "/" + name + "." + peer + mode + ".txt", found);
                if (!found) continue;
                const ColourImage image = DrawColours(grid);
                const ColourScore score = JudgeColours(source, image);
                if (score.chroma < best.chroma) {
                    best = score;
                    best_label = peer + (mode.empty() ? "" : " (" + mode.substr(1) + ")");
                    best_image = image;
                    ascii = AllAscii(grid);
                }
            }
            if (best_label.empty()) continue;
            note(peer, best_label, best, ascii);
            if (best.chroma < best_peer_chroma) {
                best_peer_chroma = best.chroma;
                best_peer = best_image;
            }
        }
        if (!best_peer.empty()) {
            WritePpm(outdir + "/" + name + ".colour.side-by-side.ppm", {source, ours, best_peer});
        }
    }

    std::printf(
        "\nMeans in colour: lightness (SSIM at 4 px on OKLab lightness, higher is better), "
        "chroma (OKLab chroma distance x 100 after a 4 px blur, lower is better)\n");
    for (const auto& [kind, tools] : by_kind) {
        std::printf("%s\n", kind.c_str());
        for (const std::string& tool : order) {
            const auto found = tools.find(tool);
            if (found == tools.end()) continue;
            const ColourScore m = found->second.Mean();
            std::printf("  %-22s %10.4f %10.2f   (%d inputs)\n", tool.c_str(), m.lightness,
                        m.chroma, found->second.inputs);
        }
    }
    // Ahead by 20 %: ours at most 0.8 times the peer's chroma distance, and its lightness SSIM
    // no lower. Ahead: a smaller chroma distance, and its lightness SSIM no lower.
    std::printf(
        "\nOurs against each peer, all %d inputs (goal: against a peer limited to ASCII, "
        "chroma ours/peer <= 0.80 and lightness not lower; against one with more "
        "symbols, chroma ours/peer < 1 and lightness not lower)\n",
        overall["ours"].inputs);
    std::printf("  %-22s %6s %10s %10s %12s %12s   %s\n", "peer", "ASCII", "lightness", "chroma",
                "ours/peer", "lightness +", "goal");
    const ColourScore ours = overall["ours"].Mean();
    for (const std::string& tool : order) {
        if (tool.starts_with("ours") || overall[tool].inputs == 0) continue;
        const Tally& t = overall[tool];
        const ColourScore m = t.Mean();
        const double ratio = ours.chroma / m.chroma;
        const bool met = (t.ascii ? ratio <= 0.8 : ratio < 1) && ours.lightness >= m.lightness;
        std::printf("  %-22s %6s %10.4f %10.2f %12.2f %+12.4f   %s\n", tool.c_str(),
                    t.ascii ? "yes" : "no", m.lightness, m.chroma, ratio,
                    ours.lightness - m.lightness, met ? "met" : "NOT met");
    }
    for (const std::string tool : {"ours", "ours+paper"}) {
        const ColourScore m = overall[tool].Mean();
        std::printf("  %-22s %6s %10.4f %10.2f\n", tool.c_str(), "yes", m.lightness, m.chroma);
    }
    std::printf(
        "  (ours+paper: our characters, each cell with a paper colour as well as its "
        "ink; a show has no paper colours)\n");
    return 0;
}
