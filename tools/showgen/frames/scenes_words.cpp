// Words: the closing credits and the last card.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "frames/scenes.h"

namespace showgen {
namespace {

constexpr std::string_view kCredits[] = {
    "MUSIC",
    "our own synthesizer",
    "",
    "PICTURES",
    "drawn in text, 80 x 30",
    "",
    "MADE IN",
    "C++20",
    "",
    "THANK YOU!",
};

}  // namespace

void CreditsScene(Frame& frame, const Moment& m) {
    DrawStars(frame.picture, m, 60, 1000);
    // A row a beat, upwards; every line stays on screen for at least twelve beats.
    const int scroll = int(std::floor(m.local));
    for (int i = 0; i < int(std::size(kCredits)); ++i) {
        int row = 12 + 2 * i - scroll;
        if (row < 2 || row > 27 || kCredits[i].empty()) continue;
        frame.text.PutCentred(row, kCredits[i]);
    }
}

void TheEndScene(Frame& frame, const Moment& m) {
    Picture& p = frame.picture;
    DrawStars(p, m, 70, 1100);
    // Over the last bar the stars fade to black.
    double fade = 1 - Clamp01((m.local - 8) / 4);
    Picture dark;
    p.Blend(dark, [fade](double, double) { return 1 - fade; });
    frame.text.PutBlock("THE END", 9, kTitleLetters);
}

}  // namespace showgen
