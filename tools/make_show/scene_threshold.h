// Lit or dark by a threshold chosen per scene: a scene ends where the picture changes at once
// (a cut), and each scene gets Otsu's threshold over all of its cells, so a silhouette keeps
// one clean outline while the scene lasts.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gray_frame.h"

namespace makeshow {

// A mean absolute luma difference between consecutive frames above this is a cut.
inline constexpr double kSceneCutDifference = 30.0;

using Histogram = std::array<uint64_t, 256>;

// Mean absolute difference of two frames of the same size (0 .. 255).
double MeanAbsoluteDifference(const GrayFrame& a, const GrayFrame& b);

// The index of each scene's first frame; the first is 0 (none when there are no frames).
std::vector<size_t> FindSceneStarts(const std::vector<GrayFrame>& frames,
                                    double cut_difference = kSceneCutDifference);

// Otsu's threshold: the level that best splits the histogram in two; values above it are lit.
// A histogram of a single level has nothing to split: then mid-grey decides.
int OtsuThreshold(const Histogram& histogram);

// The threshold of every frame, chosen per scene.
std::vector<int> SceneThresholds(const std::vector<GrayFrame>& frames,
                                 double cut_difference = kSceneCutDifference);

}  // namespace makeshow
