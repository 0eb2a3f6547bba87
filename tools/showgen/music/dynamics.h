// The piece's dynamics: how loud each section plays against the others, so the quiet parts
// breathe and the climax lands as the loudest part of the show.
#pragma once

#include <vector>

namespace showgen {

// Scales the mix by each section's level, ramping within a section where it swells and
// stepping (smoothly, over a few milliseconds) at the section's first beat.
void ApplyDynamics(std::vector<float>& left, std::vector<float>& right);

}  // namespace showgen
