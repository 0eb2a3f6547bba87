// Frames of the show drawn as pictures, as a terminal shows them: white on black.
#pragma once

#include <string_view>

#include "text_render.h"

namespace showgen {

// `frame` is one frame of the frames text, line ends included.
textrender::GreyImage RasteriseFrame(std::string_view frame);

}  // namespace showgen
