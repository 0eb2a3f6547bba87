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

// Frame `frame` of the show: its picture and the words laid over it.
Frame DrawFrame(int frame, const std::vector<BandFrame>& bands);

// The whole show as the frames text.
std::string RenderFramesText(const std::vector<BandFrame>& bands);

}  // namespace showgen
