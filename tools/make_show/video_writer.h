// A show as a video that plays anywhere: H.264 and AAC in MP4, each frame drawn in a monospace
// font on an 8x16-pixel cell grid, in the show's colours where it has them.
#pragma once

#include <string>

namespace makeshow {

// Writes the show held in `frames_path` (a frames text), `music_path` (its MP3 track) and, for a
// show in colour, `colours_path` (its colours) as an MP4 at `out_path`, overwriting it; 640x480
// pixels times `scale`. Throws Fault on failure.
void WriteVideo(const std::string& frames_path, const std::string& music_path, int scale,
                const std::string& out_path, const std::string& colours_path = "");

}  // namespace makeshow
