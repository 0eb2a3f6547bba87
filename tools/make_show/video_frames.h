// The video's frames at the show's frame times, scaled to the picture's cells.
#pragma once

#include <string>
#include <vector>

#include "ffmpeg_args.h"
#include "gray_frame.h"
#include "picture_fit.h"
#include "progress_bar.h"

namespace makeshow {

// Exactly `count` frames: when the video ends before the music, its last frame stays.
// Throws Fault naming the input when it yields no frame at all.
std::vector<GrayFrame> ReadVideoFrames(const std::string& input, const Segment& segment,
                                       const PictureBox& box, long count, ProgressBar& progress);

}  // namespace makeshow
