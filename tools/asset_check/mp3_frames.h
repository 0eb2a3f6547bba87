// MPEG audio frames, read the way a decoder finds them: a header, then the next one right after
// the frame. The asset check and the tests that look into MP3 files share this one reading.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct Mp3FrameHeader {
    int version;       // 1 for MPEG-1, 2 for MPEG-2, 25 for MPEG-2.5
    int layer;         // 1, 2 or 3
    int bitrate_kbps;  // never "free" (0) or the forbidden index: those are not read
    int sample_rate;
    int channel_mode;      // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    std::uint64_t length;  // bytes, header included
};

// The frame header at `at`, or none when the bytes there do not start a frame.
std::optional<Mp3FrameHeader> ParseMp3FrameHeader(std::string_view bytes, std::uint64_t at);

// The size of the ID3v2 tag starting at `at` (header and footer included), or 0 when none does.
std::uint64_t Id3v2TagSize(std::string_view bytes, std::uint64_t at);

// The whole frames from `at` on, one after another, up to the first place that does not start
// a frame that fits in the bytes; `stopped_at` tells that place (the size when every byte was
// part of a frame).
std::vector<Mp3FrameHeader> WalkMp3Frames(std::string_view bytes, std::uint64_t at,
                                          std::uint64_t& stopped_at);
