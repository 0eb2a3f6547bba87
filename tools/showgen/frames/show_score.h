// The music's notes as the animation sees them, so pictures can answer the
// notes that actually play.
#pragma once

#include <vector>

#include "music/score.h"

namespace showgen {

const Score& ShowScore();

// How strongly the given voice sounds at `beat`, 0..1: notes ring for their
// length and then fade over `decay_beats`. `low`..`high` picks a pitch range.
double VoiceLevel(Voice voice, double beat, int low, int high, double decay_beats);
double DrumLevel(Drum drum, double beat, double decay_beats);

}  // namespace showgen
