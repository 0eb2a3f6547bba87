// What ffprobe tells of an input: its length, its video picture and whether it has sound.
#pragma once

#include <string>
#include <string_view>

namespace makeshow {

struct MediaInfo {
    double duration = 0;  // seconds; 0 when unknown
    bool has_video = false;
    bool has_audio = false;
    int width = 0;
    int height = 0;
    double sample_aspect = 1.0;
    int rotation = 0;  // degrees the player turns the picture
    std::string title;
    std::string artist;
};

// The arguments after "ffprobe" that print what ParseProbe reads.
std::string ProbeEntries();

// Reads ffprobe's "flat" output of ProbeEntries. The first video and audio streams count.
MediaInfo ParseProbe(std::string_view flat);

}  // namespace makeshow
