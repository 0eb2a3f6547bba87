// The show's music as a list of timed events on the beat grid. Both the synth
// and the animation read it, so pictures can react to the notes that play.
#pragma once

#include <vector>

namespace showgen {

enum class Voice { kLead, kPad, kBass, kArp, kBell, kRiser };

enum class Drum { kKick, kSnare, kClap, kClosedHat, kOpenHat, kCrash, kTomLow, kTomHigh };

struct Note {
    double beat;    // start, in beats from the top of the piece
    double length;  // in beats
    int midi;       // 69 = A4 = 440 Hz
    double velocity;
    Voice voice;
};

struct Hit {
    double beat;
    Drum drum;
    double velocity;
};

struct Score {
    std::vector<Note> notes;
    std::vector<Hit> hits;
};

// The whole piece, from the first bar to the final chord.
Score ComposeShow();

}  // namespace showgen
