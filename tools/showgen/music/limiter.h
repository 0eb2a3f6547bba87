// A look-ahead peak limiter: the gain is already down when a peak arrives, so
// no sample ends above the ceiling, and it recovers slowly to avoid pumping.
#pragma once

#include <vector>

namespace showgen {

void LimitPeaks(std::vector<float>& left, std::vector<float>& right, double ceiling,
                int sample_rate);

}  // namespace showgen
