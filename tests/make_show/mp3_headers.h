// MPEG audio frame headers, read the way a decoder finds them: one after another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace maketest {

struct Mp3Frame {
    int version = 0;       // 1 for MPEG-1, 2 for MPEG-2, 25 for MPEG-2.5
    int layer = 0;         // 1, 2 or 3
    int bitrate_kbps = 0;  // 0 for "free"
    int sample_rate = 0;
    int channel_mode = 0;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    size_t size = 0;       // bytes, header included
};

// The size of a leading ID3v2 tag (header included), or 0 when there is none.
size_t Id3v2Size(std::string_view file);

// The frames from `offset` on; stops at the first byte that does not start a valid frame and
// reports in `stopped_at` where (file size when every byte was a frame).
std::vector<Mp3Frame> ReadMp3Frames(std::string_view file, size_t offset, size_t& stopped_at);

}  // namespace maketest
