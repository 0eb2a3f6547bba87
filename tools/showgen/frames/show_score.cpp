/*
 * Composes the score once, on first use, and answers level queries by scanning its notes or hits
 * for the loudest one at that beat, capped at 1.
 */
#include "frames/show_score.h"

#include <algorithm>
#include <cmath>

namespace showgen {

const Score& ShowScore() {
    static const Score score = ComposeShow();
    return score;
}

double VoiceLevel(Voice voice, double beat, int low, int high, double decay_beats) {
    double level = 0;
    for (const Note& note : ShowScore().notes) {
        if (note.voice != voice || note.midi < low || note.midi > high || note.beat > beat)
            continue;
        // Zero or less while the note is held, so it keeps its full velocity; decay_beats after
        // its end it is down to about 37% of that.
        double after = beat - note.beat - note.length;
        double v = after <= 0 ? note.velocity : note.velocity * std::exp(-after / decay_beats);
        level = std::max(level, v);
    }
    return std::min(level, 1.0);
}

double DrumLevel(Drum drum, double beat, double decay_beats) {
    double level = 0;
    for (const Hit& hit : ShowScore().hits) {
        if (hit.drum != drum || hit.beat > beat) continue;
        level = std::max(level, hit.velocity * std::exp(-(beat - hit.beat) / decay_beats));
    }
    return std::min(level, 1.0);
}

}  // namespace showgen
