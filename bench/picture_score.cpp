// Scores text pictures against their sources as a viewer sees them: every tool's text drawn with
// the same glyphs into the 640x480 canvas, both pictures blurred, then SSIM. Draws our own text
// with the renderer, times it, and writes side-by-side pictures (source | ours | best peer).
//   picture_score LIST OUTDIR
// LIST: a line per input, "NAME KIND SOURCE.pgm PEER..."; each peer's text is in
// OUTDIR/NAME.PEER.txt and, the other polarity, OUTDIR/NAME.PEER.inverted.txt.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "picture_judge.h"
#include "text_render.h"

using namespace judge;
// Takes the inputs one at a time: render and time our text, judge it, judge each peer, then add
// the figures to the means printed at the end. An unreadable source ends the run with 1, while a
// peer without text is only skipped.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: picture_score LIST OUTDIR\n";
        return 2;
    }
    const std::string outdir = argv[2];
    std::ifstream list(argv[1]);
    // Each tool's figures lie flat, three per input in the order blur4, blur2, plain; the means at
    // the end rely on that order.
    std::map<std::string, std::map<std::string, std::vector<double>>> means;  // kind, tool
    double render_seconds = 0;
    int renders = 0;
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream words(line);
        std::string name, kind, source_path, peer;
        words >> name >> kind >> source_path;
        Image source;
        if (!ReadPgm(source_path, source)) {
            std::cerr << "picture_score: " << source_path << ": not a 640x480 PGM\n";
            return 1;
        }
        textrender::GreyImage grey;
        // The cast loses nothing, as ReadPgm fills the image from whole bytes.
        for (size_t i = 0; i < source.size(); ++i) grey.pixels[i] = uint8_t(source[i]);
        const auto start = std::chrono::steady_clock::now();
        std::string ours;
        constexpr int kRepeats = 20;
        // The same picture is rendered 20 times to steady the timing, and the last text is kept.
        // Writing, drawing and judging stay outside the clock.
        for (int i = 0; i < kRepeats; ++i) ours = textrender::RenderFrame(grey);
        render_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        renders += kRepeats;
        std::ofstream(outdir + "/" + name + ".ours.txt", std::ios::binary) << ours;

        std::printf("\n%s (%s)\n%-22s %8s %8s %8s\n", name.c_str(), kind.c_str(), "tool",
                    "SSIM@4px", "SSIM@2px", "SSIM");
        const Image ours_image = Draw(ours);
        const Score our_score = Judge(source, ours_image);
        std::printf("%-22s %8.4f %8.4f %8.4f\n", "ours", our_score.blur4, our_score.blur2,
                    our_score.plain);
        auto& tools = means[kind];
        tools["ours"].insert(tools["ours"].end(),
                             {our_score.blur4, our_score.blur2, our_score.plain});
        Image best_peer;
        // SSIM does not go below -1, so the first peer found beats this start value.
        double best_peer_score = -2;
        while (words >> peer) {
            // Each peer in both polarities; the better one counts.
            Score best{-2, -2, -2};
            std::string best_label;
            Image best_image;
            // Blur4 alone picks the polarity, and the other two figures come along from that same
            // text even if the other polarity did better on them. A tie keeps the plain one, which
            // is tried first.
            for (const std::string polarity : {"", ".inverted"}) {
                bool found = false;
                const std::string grid =
                    ReadGrid(outdir + "/" + name + "." + peer + polarity + ".txt", found);
                if (!found) continue;
                const Image image = Draw(grid);
                const Score score = Judge(source, image);
                if (score.blur4 > best.blur4) {
                    best = score;
                    best_label = peer + (polarity.empty() ? "" : " (inverted)");
                    best_image = image;
                }
            }
            // An empty label means that neither polarity's file could be opened; the peer then
            // gets no row and adds nothing to its mean.
            if (best_label.empty()) continue;
            std::printf("%-22s %8.4f %8.4f %8.4f\n", best_label.c_str(), best.blur4, best.blur2,
                        best.plain);
            // Stored under the bare peer name, not the label, so that inputs won by either
            // polarity share one mean.
            tools[peer].insert(tools[peer].end(), {best.blur4, best.blur2, best.plain});
            if (best.blur4 > best_peer_score) {
                best_peer_score = best.blur4;
                best_peer = best_image;
            }
        }
        // Stays empty when no peer had a text, and then no picture is written.
        if (!best_peer.empty()) {
            WritePgm(outdir + "/" + name + ".side-by-side.pgm", {source, ours_image, best_peer});
        }
    }
    std::printf("\nMeans (SSIM@4px, SSIM@2px, SSIM) per tool\n");
    for (const auto& [kind, tools] : means) {
        std::printf("%s\n", kind.c_str());
        for (const auto& [tool, figures] : tools) {
            double sums[3] = {0, 0, 0};
            // The remainder sorts the flat list back into its three figures: with two inputs there
            // are six values, index 4 is the second input's blur2, and n is 2. A tool enters the
            // map only together with three figures, so n is at least 1.
            for (size_t i = 0; i < figures.size(); ++i) sums[i % 3] += figures[i];
            const double n = double(figures.size() / 3);
            std::printf("  %-20s %8.4f %8.4f %8.4f   (%d inputs)\n", tool.c_str(), sums[0] / n,
                        sums[1] / n, sums[2] / n, int(n));
        }
    }
    // Averaged over the renders of all inputs: 40 renders in 0.2 s would print 200 frames per
    // second and 5.00 ms.
    std::printf("\nours: %.0f frames per second (%.2f ms a frame, one core)\n",
                renders / render_seconds, 1000 * render_seconds / renders);
    return 0;
}
