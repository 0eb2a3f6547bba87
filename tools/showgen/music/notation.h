// A compact text notation for writing the score by hand.
#pragma once

#include <string_view>
#include <vector>

#include "music/score.h"

namespace showgen {

// "A4", "C#5", "Bb3" -> MIDI note number. Throws on anything else.
int ParsePitch(std::string_view name);

// Chord names such as "Am", "F", "E7", "Esus4", "Dm" -> root MIDI note (octave 3)
// and the chord's intervals above it.
struct Chord {
    int root;
    std::vector<int> intervals;
};
Chord ParseChord(std::string_view name);

// Splits on blanks and "|" separators.
std::vector<std::string_view> Tokens(std::string_view text);

// Writes a melody in eighth notes: each token is a pitch, "-" holds the previous
// note one more eighth, "." is an eighth of rest.
void AddMelody(Score& score, int bar, std::string_view eighths, Voice voice, double velocity,
               int transpose = 0);

}  // namespace showgen
