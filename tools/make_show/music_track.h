// The show's music: the input's sound (or silence) as a tagged MP3 stream.
#pragma once

#include <cstdint>
#include <string>

#include "ffmpeg_args.h"
#include "progress_bar.h"

namespace makeshow {

struct MusicRequest {
    std::string input;
    Segment segment;
    bool has_sound = true;
    double silence_length = 0;   // seconds of silence when there is no sound
    double expected_length = 0;  // seconds, for the progress bar
    std::string title;
    std::string artist;
};

// Writes an ID3v2.4 tag and then the MP3 stream to `out_fd`; the samples per channel written.
// Throws Fault naming the input when its sound cannot be decoded or encoded.
int64_t WriteMusic(const MusicRequest& request, int out_fd, ProgressBar& progress);

}  // namespace makeshow
