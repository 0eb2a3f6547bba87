// A black-and-white PNG (1 bit per pixel, greyscale), its deflate stream made of
// stored blocks: no compression library needed, and small enough at 1 bit.
#pragma once

#include <cstdint>
#include <vector>

#include "preview/raster.h"

namespace showgen {

std::vector<uint8_t> EncodePng(const Raster& raster);

}  // namespace showgen
