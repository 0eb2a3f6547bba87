// The piece: A minor, 111 bars of 4/4 on the show clock. Two themes (A and B)
// come back in new clothes; a build-up lands on the climax; the ending turns
// to A major and rings out.
#include <string_view>
#include <vector>

#include "music/notation.h"
#include "music/score.h"

namespace showgen {
namespace {

// Eight steps make a bar. The head is four bars, the middle two and either ending two, so a full
// pass is eight bars with its parts at bar, bar + 4 and bar + 6.
constexpr std::string_view kThemeAHead =
    "A4 - C5 - E5 - D5 C5 | C5 - A4 - F4 - . A4 | G4 - C5 - E5 - G5 - | F5 E5 D5 - B4 - G4 - ";
constexpr std::string_view kThemeAMiddle = "A4 - C5 - E5 - A5 - | G5 F5 E5 - C5 - A4 - ";
constexpr std::string_view kThemeAOpenEnd = "B4 - G#4 - B4 - D5 - | E5 - - - - - . . ";
constexpr std::string_view kThemeAClosedEnd = "B4 C5 D5 - E5 - G#4 - | A4 - - - - - . . ";
constexpr std::string_view kThemeAChords = "Am F C G Am F E E";
// Differs from the open version only in the last bar, which comes home to Am under the closed
// ending's A4.
constexpr std::string_view kThemeAClosedChords = "Am F C G Am F E Am";

// Six bars; one of the two endings below supplies bars seven and eight, and both fit the same
// eight chords.
constexpr std::string_view kThemeB =
    "A4 - - C5 F5 - E5 - | D5 - - B4 G4 - - . | E5 - - G5 B5 - A5 - | G5 - E5 - C5 - - . |"
    "D5 - F5 - A5 - G5 F5 | G5 - F5 - D5 - B4 - ";
constexpr std::string_view kThemeBFirstEnd = "C5 - E5 - G5 - C6 - | B5 - - - G#5 - - - ";
constexpr std::string_view kThemeBSecondEnd = "C5 E5 G5 C6 - B5 A5 G5 | G#5 - - - E5 - D5 - ";
constexpr std::string_view kThemeBChords = "F G Em Am Dm G C E";

// The first six bars of theme A; its two endings follow.
void AddThemeA(Score& score, int bar, double velocity, int transpose = 0) {
    // Callers must add an ending at bar + 6 themselves, with the same velocity and transpose, or
    // the tune stops two bars short.
    AddMelody(score, bar, kThemeAHead, Voice::kLead, velocity, transpose);
    AddMelody(score, bar + 4, kThemeAMiddle, Voice::kLead, velocity, transpose);
}

// The length of `steps` is not checked: a shorter string leaves the rest of the bar empty, a
// longer one spills into the next bar.
struct Pattern {
    Drum drum;
    std::string_view steps;  // 16 sixteenths; x = hit, X = accent, o = ghost
};

// Beats are quarter notes counted from the start of the show, so bar b begins at beat 4 * b, with
// bars numbered from 0.
void AddHit(Score& score, double beat, Drum drum, double velocity) {
    score.hits.push_back({beat, drum, velocity});
}

void AddDrums(Score& score, int bar, int bar_count, std::initializer_list<Pattern> patterns,
              double velocity = 1.0) {
    for (int b = bar; b < bar + bar_count; ++b) {
        for (const Pattern& pattern : patterns) {
            for (size_t step = 0; step < pattern.steps.size(); ++step) {
                char c = pattern.steps[step];
                // Characters other than the three hit marks are rests. An 'o' at step 2 of bar 4
                // becomes a hit at beat 16.5 with level 0.45, before the velocity scale.
                double level = c == 'X' ? 1.0 : c == 'x' ? 0.8 : c == 'o' ? 0.45 : 0.0;
                if (level > 0) AddHit(score, b * 4.0 + step * 0.25, pattern.drum, level * velocity);
            }
        }
    }
}

// A fill over the last beat or two of a bar, louder as it goes.
void AddFill(Score& score, int bar, int sixteenths) {
    for (int i = 0; i < sixteenths; ++i) {
        // Counts back from the bar line, so the fill always ends right before the next bar: four
        // sixteenths in bar 7 fall on beats 31, 31.25, 31.5 and 31.75.
        double beat = bar * 4.0 + 4.0 - (sixteenths - i) * 0.25;
        Drum drum = i < sixteenths / 2 ? Drum::kTomHigh : Drum::kTomLow;
        // Odd steps go to the snare whichever half they are in, so four sixteenths play high tom,
        // snare, low tom, snare. Fills are added on top of the running pattern and replace nothing
        // in it.
        if (i % 2 == 1) drum = Drum::kSnare;
        AddHit(score, beat, drum, 0.55 + 0.45 * i / sixteenths);
    }
}

// The callers give each chord one bar, so the number of names in the string sets how many bars a
// layer lasts.
std::vector<Chord> Chords(std::string_view names) {
    std::vector<Chord> chords;
    for (std::string_view name : Tokens(names)) chords.push_back(ParseChord(name));
    return chords;
}

// Sustained chords, one per bar, voiced close around middle C.
void AddPad(Score& score, int bar, std::string_view names, double velocity, double swell = 0) {
    int index = 0;
    for (const Chord& chord : Chords(names)) {
        // The swell is a step per bar, not a glide: the intro's eight chords climb from 0.35 to
        // 0.35 + 7 * 0.06 = 0.77.
        double level = velocity + swell * index;
        for (int interval : chord.intervals) {
            // Each tone is lifted on its own by whole octaves until it reaches 55, which can
            // change the order of the tones. A tone at 45 moves to 57, while one at 60 stays.
            int midi = chord.root + interval;
            while (midi < 55) midi += 12;
            score.notes.push_back({(bar + index) * 4.0, 4.0, midi, level, Voice::kPad});
        }
        ++index;
    }
}

// Bass line in eighths: r = root, o = octave above, f = fifth, - = hold, . = rest.
void AddBass(Score& score, int bar, std::string_view names, std::string_view eighths,
             double velocity) {
    int index = 0;
    for (const Chord& chord : Chords(names)) {
        // Takes the root an octave down but not below 33: a chord root of 45 becomes 33, while 43
        // would become 31 and so goes back to 43.
        int root = chord.root - 12;
        if (root < 33) root += 12;
        // The note that a hold may lengthen. It starts empty for each chord, so a '-' at the start
        // of a bar does not stretch the previous bar's note.
        Note* open = nullptr;
        for (size_t step = 0; step < eighths.size(); ++step) {
            char c = eighths[step];
            double beat = (bar + index) * 4.0 + step * 0.5;
            if (c == '-') {
                // In "r-------" the one note grows from 0.5 to 0.5 + 7 * 0.5 = 4 beats, a whole
                // bar.
                if (open != nullptr) open->length += 0.5;
                continue;
            }
            // Cleared before the rest test, so a '-' after a '.' stays silent instead of
            // lengthening the note before the rest.
            open = nullptr;
            if (c == '.') continue;
            int midi = root + (c == 'o' ? 12 : c == 'f' ? 7 : 0);
            double accent = step == 0 ? 1.0 : 0.85;
            score.notes.push_back({beat, 0.5, midi, velocity * accent, Voice::kBass});
            // Points into the vector, and a later push_back may move its storage. It is therefore
            // dropped before each new note and set again after it; don't keep it across other
            // additions to the score.
            open = &score.notes.back();
        }
        ++index;
    }
}

// Sixteenth-note arpeggio running up and down the chord over two octaves.
void AddArp(Score& score, int bar, std::string_view names, double velocity, double ramp = 0) {
    // Indices into the six tones built below: 0 to 2 are the lower octave, 3 to 5 the upper. The
    // chord must have at least three intervals; further ones are left out.
    static constexpr int kOrder[] = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5};
    int index = 0;
    for (const Chord& chord : Chords(names)) {
        std::vector<int> tones;
        for (int octave = 0; octave < 2; ++octave) {
            for (size_t i = 0; i < 3; ++i)
                tones.push_back(chord.root + 12 + chord.intervals[i] + 12 * octave);
        }
        for (int step = 0; step < 16; ++step) {
            // `ramp` is the rise per bar, spread over the sixteenths. In the build-up the ninth
            // bar starts at 0.12 + 0.015 * 8 = 0.24, and the accent on the beat makes that 0.288.
            double level = velocity + ramp * (index * 16 + step) / 16.0;
            if (step % 4 == 0) level *= 1.2;
            score.notes.push_back(
                {(bar + index) * 4.0 + step * 0.25, 0.25, tones[kOrder[step]], level, Voice::kArp});
        }
        ++index;
    }
}

// Slow bell figure in eighths through the chord, sparse for the intro.
void AddBells(Score& score, int bar, std::string_view names, double velocity) {
    // Tone indices for the eight eighths of a bar, with -1 for a rest, which leaves five notes a
    // bar.
    static constexpr int kOrder[] = {0, -1, 2, -1, 4, 3, -1, 1};
    int index = 0;
    for (const Chord& chord : Chords(names)) {
        std::vector<int> tones;
        for (int octave = 0; octave < 2; ++octave) {
            for (size_t i = 0; i < 3; ++i)
                tones.push_back(chord.root + 24 + chord.intervals[i] + 12 * octave);
        }
        for (int step = 0; step < 8; ++step) {
            if (kOrder[step] < 0) continue;
            // At 1.5 beats each, the notes overlap their neighbours; the one on the last eighth
            // rings a full beat into the next bar.
            score.notes.push_back({(bar + index) * 4.0 + step * 0.5, 1.5, tones[kOrder[step]],
                                   velocity, Voice::kBell});
        }
        ++index;
    }
}

// One long note at a fixed pitch. Callers choose the bar count so that it ends on the first beat
// of the section it leads into.
void AddRiser(Score& score, int bar, int bar_count, double velocity) {
    score.notes.push_back({bar * 4.0, bar_count * 4.0, 60, velocity, Voice::kRiser});
}

// Layers enter one after another over bars 0 to 7. The chord strings of bells and bass are the
// tail of the pad's string, starting at their own entry bar, so a change to the harmony must be
// made in all three.
void Intro(Score& s) {
    AddPad(s, 0, "Am Am F F C C G E", 0.35, 0.06);
    AddBells(s, 2, "F F C C G E", 0.5);
    AddBass(s, 4, "C C G E", "r-------", 0.6);
    AddDrums(s, 4, 3, {{Drum::kClosedHat, "..o...o...x...o."}});
    AddDrums(s, 6, 2, {{Drum::kKick, "x.......x......."}});
    AddRiser(s, 6, 2, 0.5);
    AddFill(s, 7, 4);
}

// Theme A's tune, chords and bass; the drums differ each time it comes round.
void ThemeA(Score& s, int bar) {
    // Sixteen bars in two passes of eight: the first takes the open ending and its chords, the
    // second the closed ones. Drum patterns come from the caller; only the crashes and fills that
    // mark the halves are added here.
    AddThemeA(s, bar, 0.8);
    AddMelody(s, bar + 6, kThemeAOpenEnd, Voice::kLead, 0.8);
    AddThemeA(s, bar + 8, 0.85);
    AddMelody(s, bar + 14, kThemeAClosedEnd, Voice::kLead, 0.85);
    AddPad(s, bar, kThemeAChords, 0.45);
    AddPad(s, bar + 8, kThemeAClosedChords, 0.45);
    AddBass(s, bar, kThemeAChords, "r.r.r.ro", 0.8);
    AddBass(s, bar + 8, kThemeAClosedChords, "r.r.r.ro", 0.8);
    AddHit(s, bar * 4.0, Drum::kCrash, 0.7);
    AddHit(s, (bar + 8) * 4.0, Drum::kCrash, 0.6);
    AddFill(s, bar + 7, 4);
    AddFill(s, bar + 15, 8);
}

void ThemeASection(Score& s) {
    // ApplyDynamics finds the sections through kSections and not through this number, so a section
    // that moves has to move in both places. The same goes for the start bars below.
    const int bar = 8;
    ThemeA(s, bar);
    AddDrums(s, bar, 16,
             {{Drum::kKick, "x.......x.x....."},
              {Drum::kSnare, "....x.......x..."},
              {Drum::kClosedHat, "x.o.x.o.x.o.x.o."}});
}

// One eight-bar pass with the first ending. `level` scales lead, pad and bells together, so their
// balance stays the same; bass and drums are left to the caller.
void ThemeB(Score& s, int bar, double level) {
    AddMelody(s, bar, kThemeB, Voice::kLead, 0.8 * level);
    AddMelody(s, bar + 6, kThemeBFirstEnd, Voice::kLead, 0.8 * level);
    AddPad(s, bar, kThemeBChords, 0.45 * level);
    AddBells(s, bar, kThemeBChords, 0.25 * level);
}

void ThemeBSection(Score& s) {
    const int bar = 24;
    ThemeB(s, bar, 1.0);
    // The second pass is written out instead of calling ThemeB again because it takes the other
    // ending and has an arpeggio in place of the bells.
    AddMelody(s, bar + 8, kThemeB, Voice::kLead, 0.85);
    AddMelody(s, bar + 14, kThemeBSecondEnd, Voice::kLead, 0.85);
    AddPad(s, bar + 8, kThemeBChords, 0.45);
    AddArp(s, bar + 8, kThemeBChords, 0.3);
    AddBass(s, bar, kThemeBChords, "r--r--r.", 0.8);
    AddBass(s, bar + 8, kThemeBChords, "r--r--ro", 0.8);
    AddDrums(s, bar, 16,
             {{Drum::kKick, "x.....x...x....."},
              {Drum::kSnare, "....x.......x..."},
              {Drum::kClosedHat, "xoxoxoxoxoxoxoxo"}});
    AddHit(s, bar * 4.0, Drum::kCrash, 0.7);
    AddHit(s, (bar + 8) * 4.0, Drum::kCrash, 0.6);
    AddFill(s, bar + 7, 4);
    AddFill(s, bar + 15, 8);
}

void ThemeAReturn(Score& s) {
    const int bar = 40;
    ThemeA(s, bar);
    // A second copy of the whole tune goes on top, transposed by 12 and at about half the
    // velocity. Its endings must match those that ThemeA placed, or the two copies part in the
    // last two bars of a pass.
    AddThemeA(s, bar, 0.4, 12);
    AddMelody(s, bar + 6, kThemeAOpenEnd, Voice::kLead, 0.4, 12);
    AddThemeA(s, bar + 8, 0.4, 12);
    AddMelody(s, bar + 14, kThemeAClosedEnd, Voice::kLead, 0.4, 12);
    AddArp(s, bar, kThemeAChords, 0.3);
    AddArp(s, bar + 8, kThemeAClosedChords, 0.3);
    // Snare and clap share one pattern, so they strike together; the open hat falls halfway
    // between the kicks. The 0.9 brings an 'x' down to 0.72.
    AddDrums(s, bar, 16,
             {{Drum::kKick, "x...x...x...x..."},
              {Drum::kSnare, "....x.......x..."},
              {Drum::kClap, "....x.......x..."},
              {Drum::kClosedHat, "x.o.x.o.x.o.x.o."},
              {Drum::kOpenHat, "..x...x...x...x."}},
             0.9);
}

// The lead is absent: bells carry a tune of their own in two four-bar halves over held bass notes.
// Drums stay out until bar + 4, and the kick returns at bar + 6.
void Breakdown(Score& s) {
    const int bar = 56;
    AddPad(s, bar, "Am F C G Am F G E", 0.5);
    AddMelody(s, bar,
              "A5 - - - C6 - - - | E6 - - - D6 - C6 - | G5 - - - C6 - - - | B5 - - - G5 - - - ",
              Voice::kBell, 0.55);
    AddMelody(s, bar + 4,
              "A5 - - - C6 - - - | E6 - - - A6 - - - | G6 - F6 - E6 - D6 - | B5 - - - G#5 - - - ",
              Voice::kBell, 0.6);
    AddBass(s, bar, "Am F C G Am F G E", "r-------", 0.55);
    AddDrums(s, bar + 4, 4, {{Drum::kClosedHat, "..o...o...o...o."}});
    AddDrums(s, bar + 6, 2, {{Drum::kKick, "x.......x......."}}, 0.7);
}

void BuildUp(Score& s) {
    const int bar = 64;
    // Sixteen names for sixteen bars, shared by pad, bass and arpeggio so that they cannot drift
    // apart.
    const std::string_view chords = "F G Am Am F G E E F G Am Am F G E E";
    AddPad(s, bar, chords, 0.35, 0.015);
    AddBass(s, bar, chords, "rrrrrrrr", 0.7);
    AddArp(s, bar, chords, 0.12, 0.015);
    AddMelody(s, bar,
              "C5 - - - - - - - | D5 - - - - - - - | E5 - - - - - - - | E5 - - - - - - - |"
              "F5 - - - - - - - | G5 - - - - - - - | G#5 - - - - - - - | B5 - - - - - - - |"
              "C6 - - - A5 - - - | D6 - - - B5 - - - | E6 - - - C6 - - - | E6 - - - A5 - - - |"
              "F6 - E6 - C6 - A5 - | G6 - F6 - D6 - B5 - | G#6 - - - - - - - | B6 - - - - - . . ",
              Voice::kLead, 0.55);
    AddDrums(s, bar, 8, {{Drum::kKick, "x...x...x...x..."}, {Drum::kSnare, "....x.......x..."}},
             0.75);
    // The snare drives the rise: two hits a bar so far, eight from here and sixteen from bar + 12,
    // while the overall drum level climbs from 0.75 to 0.85 and 0.95.
    AddDrums(s, bar + 8, 4,
             {{Drum::kKick, "x...x...x...x..."},
              {Drum::kSnare, "x.x.x.x.x.x.x.x."},
              {Drum::kClosedHat, "..x...x...x...x."}},
             0.85);
    // Three bars, not four, because the last bar has a pattern of its own; a fourth would fill its
    // closing rest.
    AddDrums(s, bar + 12, 3,
             {{Drum::kKick, "x...x...x...x..."},
              {Drum::kSnare, "xxxxxxxxxxxxxxxx"},
              {Drum::kClosedHat, "..x...x...x...x."}},
             0.95);
    // The last bar stops short: three beats of roll, then a beat of silence.
    AddDrums(s, bar + 15, 1,
             {{Drum::kKick, "x...x...x......."}, {Drum::kSnare, "XXXXXXXXXXXX...."}});
    // Covers bars 72 to 79 and so ends exactly where the climax begins, sounding on through the
    // beat in which the drums rest.
    AddRiser(s, bar + 8, 8, 0.8);
}

void Climax(Score& s) {
    const int bar = 80;
    // The first twelve bars follow theme A's harmony; Dm E Am Am then fits the four bars of
    // `ending`, which replaces the theme's own close.
    const std::string_view chords = "Am F C G Am F E E Am F C G Dm E Am Am";
    const std::string_view ending =
        "F5 - E5 - D5 - A4 - | G#4 - B4 - E5 - D5 - | C5 - B4 - A4 - - - | - - - - . . . . ";
    // Plays the lead twice, as written and transposed by 12 a little softer. Within a pass, six
    // bars of theme, two of open ending, four of head and four of `ending` make up the sixteen.
    for (int transpose : {0, 12}) {
        double level = transpose == 0 ? 0.7 : 0.6;
        AddThemeA(s, bar, level, transpose);
        AddMelody(s, bar + 6, kThemeAOpenEnd, Voice::kLead, level, transpose);
        AddMelody(s, bar + 8, kThemeAHead, Voice::kLead, level, transpose);
        AddMelody(s, bar + 12, ending, Voice::kLead, level, transpose);
    }
    AddPad(s, bar, chords, 0.5);
    AddArp(s, bar, chords, 0.3);
    AddBass(s, bar, chords, "rorororo", 0.85);
    AddDrums(s, bar, 16,
             {{Drum::kKick, "x...x...x...x..."},
              {Drum::kSnare, "....x.......x..."},
              {Drum::kClap, "....x.......x..."},
              {Drum::kClosedHat, "xoxoxoxoxoxoxoxo"},
              {Drum::kOpenHat, "..x...x...x...x."}});
    // Crashes on bars 80, 84, 88 and 92, the start of every four-bar phrase.
    for (int b = bar; b < bar + 16; b += 4) AddHit(s, b * 4.0, Drum::kCrash, 0.9);
    AddFill(s, bar + 7, 8);
    AddFill(s, bar + 15, 8);
}

void Reprise(Score& s) {
    const int bar = 96;
    // At level 0.8 the lead plays at 0.64 and the pad at 0.36. The single snare on the third beat
    // makes the pulse feel half as fast as before.
    ThemeB(s, bar, 0.8);
    AddBass(s, bar, kThemeBChords, "r...r...", 0.65);
    AddDrums(s, bar, 8,
             {{Drum::kKick, "x.......x......."},
              {Drum::kSnare, "........x......."},
              {Drum::kClosedHat, "x.x.x.x.x.x.x.x."}},
             0.8);
    AddHit(s, bar * 4.0, Drum::kCrash, 0.7);
    AddFill(s, bar + 7, 4);
}

void Ending(Score& s) {
    const int bar = 104;
    AddMelody(s, bar,
              "A5 - - - G5 - F5 - | G5 - - - D5 - B4 - | A4 - - - B4 - - - | G#4 - B4 - D5 - E5 - |"
              "A5 - - - - - - - | - - - - - - - - ",
              Voice::kLead, 0.75);
    AddPad(s, bar, "F G Esus4 E", 0.55);
    // The bass has a plain E under the pad's Esus4, so only the upper voices move when the chord
    // resolves in the next bar.
    AddBass(s, bar, "F G E E", "r-------", 0.75);
    // The last chord, A major, rings for two bars and dies away before the end.
    for (const char* pitch : {"A3", "C#4", "E4", "A4"}) {
        // Added directly because AddPad writes notes of one bar only; these last 8 beats, from
        // beat 432 to 440.
        s.notes.push_back({(bar + 4) * 4.0, 8.0, ParsePitch(pitch), 0.55, Voice::kPad});
    }
    s.notes.push_back({(bar + 4) * 4.0, 8.0, ParsePitch("A1"), 0.75, Voice::kBass});
    AddMelody(s, bar + 5, "A5 C#6 E6 A6 - - - - ", Voice::kBell, 0.45);
    // Absolute bar numbers, equal to bar and bar + 2; they don't follow `bar` if it changes.
    for (int b : {104, 106}) {
        AddHit(s, b * 4.0, Drum::kCrash, 0.8);
        AddHit(s, b * 4.0, Drum::kKick, 0.9);
    }
    // A roll through bar 107 on alternating toms, rising from 0.35 to 0.35 + 15 * 0.04 = 0.95,
    // just under the full-strength crash that follows it.
    for (int i = 0; i < 16; ++i) {
        AddHit(s, (bar + 3) * 4.0 + i * 0.25, i % 2 ? Drum::kTomLow : Drum::kTomHigh,
               0.35 + 0.04 * i);
    }
    AddHit(s, (bar + 4) * 4.0, Drum::kCrash, 1.0);
    AddHit(s, (bar + 4) * 4.0, Drum::kKick, 1.0);
}

}  // namespace

// Each section writes at absolute beats, so the call order does not affect the timing. Notes and
// hits come out grouped by section and layer, not sorted by beat, and a reader of the score must
// not rely on time order.
Score ComposeShow() {
    Score score;
    Intro(score);
    ThemeASection(score);
    ThemeBSection(score);
    ThemeAReturn(score);
    Breakdown(score);
    BuildUp(score);
    Climax(score);
    Reprise(score);
    Ending(score);
    return score;
}

}  // namespace showgen
