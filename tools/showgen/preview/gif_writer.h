// An animated black-and-white GIF with our own LZW coder. Each frame after the
// first only carries the rectangle that changed.
#pragma once

#include <cstdint>
#include <vector>

#include "preview/raster.h"

namespace showgen {

// `delay_cs` is the time each frame shows, in hundredths of a second. Loops forever.
std::vector<uint8_t> EncodeGif(const std::vector<Raster>& frames, int delay_cs);

// The LZW data of one image (code size 2), ready to split into sub-blocks.
std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& indices);

}  // namespace showgen
