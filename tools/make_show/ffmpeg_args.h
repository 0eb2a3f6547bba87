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
// as `count` raw frames on standard output: grey (a byte a pixel) or in colour (three bytes,
// red, green and blue).
enum class Pixels { kGrey, kColour };
std::vector<std::string> DecodeFramesArgs(const std::string& input, const Segment& segment,
                                          int width, int height, long count,
                                          Pixels pixels = Pixels::kGrey);

// Encodes raw yuv420p pictures of width x height from standard input, one every frame period
// from 0, with the first sound stream of `music` padded with silence to at least
// `least_seconds`: H.264 and AAC in an MP4 at `out` whose index comes first, for players that
// start while it downloads.
std::vector<std::string> EncodeVideoArgs(int width, int height, const std::string& music,
                                         double least_seconds, const std::string& out);

}  // namespace makeshow
