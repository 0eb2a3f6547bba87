/*
 * Turns hand-written note and chord names into MIDI numbers, and lines of eighth notes into timed
 * score events. Both the chord and the melody parser rest on the pitch parser, so a misspelt name
 * surfaces as std::invalid_argument instead of a wrong note. Melodies are cut into tokens first,
 * and each token then moves the time on by half a beat.
 */
#include "music/notation.h"

#include <stdexcept>
#include <string>

namespace showgen {

// Octaves start at C, and C4 is 60. "A4" gives 12 * (4 + 1) + 9 = 69, "Bb3" gives 12 * 4 + 10 =
// 58.
int ParsePitch(std::string_view name) {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        throw std::invalid_argument("bad pitch: " + std::string(name));
    }
    int semitone = kSemitones[name[0] - 'A'];
    size_t pos = 1;
    if (name[pos] == '#') {
        ++semitone;
        ++pos;
    } else if (name[pos] == 'b') {
        --semitone;
        ++pos;
    }
    // Exactly one octave digit must end the name. The length test comes first, so "A#" throws
    // before the missing digit is read.
    if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '9') {
        throw std::invalid_argument("bad pitch: " + std::string(name));
    }
    return 12 * (name[pos] - '0' + 1) + semitone;
}

Chord ParseChord(std::string_view name) {
    // An accidental belongs to the root, not to the kind: "C#m7" splits into "C#", read as C#3 =
    // 49, and "m7". An empty name becomes the pitch "3", which ParsePitch rejects.
    size_t split = (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) ? 2 : 1;
    Chord chord{ParsePitch(std::string(name.substr(0, split)) + "3"), {}};
    std::string_view kind = name.substr(split);
    if (kind.empty()) {
        chord.intervals = {0, 4, 7};
    } else if (kind == "m") {
        chord.intervals = {0, 3, 7};
    } else if (kind == "7") {
        chord.intervals = {0, 4, 7, 10};
    } else if (kind == "m7") {
        chord.intervals = {0, 3, 7, 10};
    } else if (kind == "sus4") {
        chord.intervals = {0, 5, 7};
    } else {
        throw std::invalid_argument("bad chord: " + std::string(name));
    }
    return chord;
}

// The tokens are views into `text`, so its characters must outlive them. Runs of separators yield
// no empty tokens.
std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '|' || text[i] == '\n') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '|' && text[end] != '\n') {
            ++end;
        }
        tokens.push_back(text.substr(i, end - i));
        i = end;
    }
    return tokens;
}

// Bars count from 0 and "|" is not checked against their length. With bar 2, "A4 - . C5" puts A4
// at beat 8 with length 1 and C5 at beat 9.5.
void AddMelody(Score& score, int bar, std::string_view eighths, Voice voice, double velocity,
               int transpose) {
    double beat = bar * 4.0;
    // Points into score.notes, where push_back may move the elements, so it is set again after
    // each push. It is null after a rest, and a "-" then only passes time.
    Note* open = nullptr;
    for (std::string_view token : Tokens(eighths)) {
        if (token == "-") {
            if (open != nullptr) open->length += 0.5;
        } else if (token == ".") {
            open = nullptr;
        } else {
            score.notes.push_back({beat, 0.5, ParsePitch(token) + transpose, velocity, voice});
            open = &score.notes.back();
        }
        beat += 0.5;
    }
}

}  // namespace showgen
