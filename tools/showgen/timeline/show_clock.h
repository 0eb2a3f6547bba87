// The show's shared clock. The music is written on this grid and the animation
// cuts on it: one beat lasts exactly eight frames, so every beat and bar lands
// on a frame boundary.
#pragma once

#include <array>
#include <string_view>

#include "show_format.h"

namespace showgen {

inline constexpr double kFrameSeconds = show_format::kFrameSeconds;
inline constexpr int kFrameCount = show_format::kPeriodFrames;
inline constexpr int kFramesPerBeat = 8;
inline constexpr int kBeatsPerBar = 4;
inline constexpr int kFramesPerBar = kFramesPerBeat * kBeatsPerBar;
inline constexpr double kBeatSeconds = kFrameSeconds * kFramesPerBeat;  // about 121.7 BPM
inline constexpr double kBarSeconds = kBeatSeconds * kBeatsPerBar;
inline constexpr int kBarCount = 111;

inline constexpr int kSampleRate = show_format::kSampleRate;
inline constexpr int kChannels = show_format::kChannels;
inline constexpr double kMusicSeconds = show_format::kPeriodSeconds;
inline constexpr int kMusicFrames = show_format::kPeriodSeconds * kSampleRate;

enum class Section {
    kIntro,
    kThemeA,
    kThemeB,
    kThemeAReturn,
    kBreakdown,
    kBuildUp,
    kClimax,
    kReprise,
    kEnding,
};

struct SectionSpan {
    Section section;
    int first_bar;
    int bar_count;
    std::string_view name;
};

// The form of the piece; both generators follow it.
inline constexpr std::array<SectionSpan, 9> kSections = {{
    {Section::kIntro, 0, 8, "intro"},
    {Section::kThemeA, 8, 16, "theme A"},
    {Section::kThemeB, 24, 16, "theme B"},
    {Section::kThemeAReturn, 40, 16, "theme A returns"},
    {Section::kBreakdown, 56, 8, "breakdown"},
    {Section::kBuildUp, 64, 16, "build-up"},
    {Section::kClimax, 80, 16, "climax"},
    {Section::kReprise, 96, 8, "theme B reprise"},
    {Section::kEnding, 104, 7, "ending"},
}};

inline constexpr double BarSeconds(double bar) {
    return bar * kBarSeconds;
}
inline constexpr double BeatSeconds(double beat) {
    return beat * kBeatSeconds;
}
inline constexpr int BarFrame(int bar) {
    return bar * kFramesPerBar;
}

}  // namespace showgen
