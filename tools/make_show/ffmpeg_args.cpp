#include "ffmpeg_args.h"

#include <cstdio>

#include "show_format.h"

namespace makeshow {

using namespace show_format;

namespace {

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", seconds);
    return text;
}

// ffmpeg's common start: quiet but for errors, never reading the terminal, then the input.
std::vector<std::string> ReadInput(const std::string& input, const Segment& segment) {
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-hide_banner", "-v", "error"};
    if (segment.start > 0) args.insert(args.end(), {"-ss", Seconds(segment.start)});
    args.insert(args.end(), {"-i", InputUrl(input)});
    if (segment.length) args.insert(args.end(), {"-t", Seconds(*segment.length)});
    return args;
}

}  // namespace

std::string InputUrl(const std::string& input) {
    return "file:" + input;
}

std::vector<std::string> DecodeSoundArgs(const std::string& input, const Segment& segment) {
    std::vector<std::string> args = ReadInput(input, segment);
    args.insert(args.end(),
                {"-map", "0:a:0", "-vn", "-sn", "-dn", "-ac", std::to_string(kChannels), "-ar",
                 std::to_string(kSampleRate), "-f", "s16le", "-acodec", "pcm_s16le", "pipe:1"});
    return args;
}

std::vector<std::string> EncodeMp3Args() {
    return {"ffmpeg",
            "-nostdin",
            "-hide_banner",
            "-v",
            "error",
            "-f",
            "s16le",
            "-ar",
            std::to_string(kSampleRate),
            "-ac",
            std::to_string(kChannels),
            "-i",
            "pipe:0",
            "-c:a",
            "libmp3lame",
            "-b:a",
            "192k",
            "-joint_stereo",
            "1",
            "-write_xing",
            "0",
            "-id3v2_version",
            "0",
            "-write_id3v1",
            "0",
            "-f",
            "mp3",
            "pipe:1"};
}

std::vector<std::string> DecodeFramesArgs(const std::string& input, const Segment& segment,
                                          int width, int height, long count, Pixels pixels) {
    std::vector<std::string> args = ReadInput(input, segment);
    const std::string format = pixels == Pixels::kGrey ? "gray" : "rgb24";
    const std::string filters = "fps=" + std::to_string(kPeriodFrames) + "/" +
                                std::to_string(kPeriodSeconds) + ",scale=" + std::to_string(width) +
                                ":" + std::to_string(height) + ":flags=area,format=" + format;
    args.insert(args.end(),
                {"-map", "0:v:0", "-an", "-sn", "-dn", "-vf", filters, "-frames:v",
                 std::to_string(count), "-f", "rawvideo", "-pix_fmt", format, "pipe:1"});
    return args;
}

std::vector<std::string> EncodeVideoArgs(int width, int height, const std::string& music,
                                         double least_seconds, const std::string& out) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(kPeriodFrames) + "/" + std::to_string(kPeriodSeconds);
    return {"ffmpeg", "-nostdin", "-hide_banner", "-v", "error", "-y",
            // The pictures, at the show's exact frame rate.
            "-f", "rawvideo", "-pix_fmt", "yuv420p", "-video_size", size, "-framerate", rate, "-i",
            "pipe:0",
            // The music, with its title and artist.
            "-i", InputUrl(music), "-map", "0:v:0", "-map", "1:a:0", "-map_metadata", "1",
            // Text on black: x264's second fastest preset (the built-in show in under a twentieth
            // of its length on two cores), tuned to keep edges sharp. The High profile, as every
            // phone and browser decodes.
            "-c:v", "libx264", "-preset", "superfast", "-tune", "stillimage", "-crf", "22",
            "-profile:v", "high", "-pix_fmt", "yuv420p",
            // AAC's fast coder: the default one, on ffmpeg's single main thread, took 3 s longer.
            "-c:a", "aac", "-aac_coder", "fast", "-b:a", "160k", "-af",
            "apad=whole_dur=" + Seconds(least_seconds),
            // The index first, so that players start while the rest downloads.
            "-movflags", "+faststart", "-f", "mp4", InputUrl(out)};
}

}  // namespace makeshow
