// The video's frames at the show's frame times, scaled to the picture's cells or its pixels.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ffmpeg_args.h"
#include "gray_frame.h"
#include "picture_fit.h"
#include "progress_bar.h"

namespace makeshow {

// Hands `take` exactly `count` frames of width x height pixels, one at a time, as they are
// decoded: when the video ends before the music, its last frame stays. Throws Fault naming the
// input when it yields no frame at all.
void StreamVideoFrames(const std::string& input, const Segment& segment, int width, int height,
                       long count, ProgressBar& progress,
                       const std::function<void(const GrayFrame&)>& take);

// All `count` frames at once, a luma byte a cell of the picture's box.
std::vector<GrayFrame> ReadVideoFrames(const std::string& input, const Segment& segment,
                                       const PictureBox& box, long count, ProgressBar& progress);

}  // namespace makeshow
