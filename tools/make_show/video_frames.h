// The video's frames at the show's frame times, scaled to the picture's cells or its pixels.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cell_colours.h"
#include "ffmpeg_args.h"
#include "gray_frame.h"
#include "picture_fit.h"
#include "progress_bar.h"

namespace makeshow {

// Hands `take` exactly `count` frames of width x height pixels, one at a time, as they are
// decoded: when the video ends before the music, its last frame stays. Throws Fault naming the
// input when it yields no frame at all. With `colours` (the picture's box), each frame comes
// with the colours of its cells, from a second decoder read in step; without, they are empty.
void StreamVideoFrames(const std::string& input, const Segment& segment, int width, int height,
                       long count, ProgressBar& progress,
                       const std::function<void(const GrayFrame&, const ColourCells&)>& take,
                       const PictureBox* colours = nullptr);

// All `count` frames at once, a luma byte a cell of the picture's box, and with `colours` the
// cells' colours.
std::vector<GrayFrame> ReadVideoFrames(const std::string& input, const Segment& segment,
                                       const PictureBox& box, long count, ProgressBar& progress,
                                       std::vector<ColourCells>* colours = nullptr);

}  // namespace makeshow
