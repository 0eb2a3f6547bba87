// The running order of the show: which scene plays from which bar, and how each one takes over
// from the last.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frames/scene_kit.h"

namespace showgen {

enum class Transition { kCut, kWipeRight, kWipeDiagonal, kIris, kDissolve };

struct Cue {
    int bar;  // the scene starts on this bar's downbeat
    Scene scene;
    Transition transition;
    int transition_frames;
    std::string_view what;  // a line for the running order
};

std::span<const Cue> RunningOrder();

// The characters pictures are drawn with: strokes for lines, outlines and figures, dots and
// stars for lights, and no letters or digits, which a viewer reads as text (words come from the
// text layer). The surfaces of bodies take the tone ramp alone.
inline constexpr std::string_view kPictureCharacters = ".,:;'`\"~-_=+*#%@/\\|()<>^!";
inline constexpr std::string_view kToneCharacters = ".:-=+*#%@";

// Frame `frame` of the show: its picture, and the strokes and words laid over it.
Frame DrawFrame(int frame, const std::vector<BandFrame>& bands);

// The whole show as the frames text.
std::string RenderFramesText(const std::vector<BandFrame>& bands);

}  // namespace showgen
