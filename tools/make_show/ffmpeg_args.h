// The ffmpeg command lines of the conversion, as argument vectors.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "picture_fit.h"

namespace makeshow {

// The part of the input to convert: from `start`, for `length` seconds or to its end.
struct Segment {
    double start = 0;
    std::optional<double> length;
};

// The input as ffmpeg and ffprobe are told it: always a file, whatever colons or dashes its
// name holds.
std::string InputUrl(const std::string& input);

// Decodes the first sound stream to 16-bit 44.1 kHz stereo PCM on standard output.
std::vector<std::string> DecodeSoundArgs(const std::string& input, const Segment& segment);

// Encodes that PCM from standard input: MPEG-1 Layer III, 192 kbit/s CBR, joint stereo,
// without tags (ours goes in front) and without a Xing frame (the output is a pipe).
std::vector<std::string> EncodeMp3Args();

// The first video stream sampled at the show's frame times, scaled to width x height pixels,
// as `count` raw grey frames on standard output.
std::vector<std::string> DecodeFramesArgs(const std::string& input, const Segment& segment,
                                          int width, int height, long count);

}  // namespace makeshow
