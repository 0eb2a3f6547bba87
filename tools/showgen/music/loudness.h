// Programme loudness after ITU-R BS.1770: K-weighting, 400 ms blocks with 75 %
// overlap, an absolute gate at -70 LUFS and a relative gate 10 LU down.
#pragma once

#include <vector>

namespace showgen {

double IntegratedLoudness(const std::vector<float>& left, const std::vector<float>& right,
                          int sample_rate);

}  // namespace showgen
