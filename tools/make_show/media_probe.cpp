/*
 * Turns ffprobe's flat text, one key=value pair a line, into a MediaInfo. ProbeEntries chooses
 * what ffprobe prints and ParseProbe picks it up in one pass, so a key added to one needs its
 * counterpart in the other. What the text doesn't mention keeps its default.
 */
#include "media_probe.h"

#include <cstdlib>
#include <string>

namespace makeshow {

namespace {

// A value as ffprobe's flat writer prints it: quoted strings with backslash escapes.
std::string Unquote(std::string_view value) {
    // Text without a quote at both ends comes back as it is. Inside quotes a backslash is dropped
    // and the character after it kept: "say \"hi\"" becomes say "hi".
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string(value);
    value = value.substr(1, value.size() - 2);
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        text += value[i];
    }
    return text;
}

// "4:3" gives 1.333; no colon, or a part that is not above zero as in "0:1", gives 0, which the
// caller takes for unknown.
double ParseRatio(const std::string& ratio) {
    const size_t colon = ratio.find(':');
    if (colon == std::string::npos) return 0;
    const double num = std::atof(ratio.substr(0, colon).c_str());
    const double den = std::atof(ratio.substr(colon + 1).c_str());
    return num > 0 && den > 0 ? num / den : 0;
}

}  // namespace

std::string ProbeEntries() {
    return "format=duration:format_tags=title,artist:"
           "stream=index,codec_type,width,height,sample_aspect_ratio:"
           "stream_side_data=rotation";
}

MediaInfo ParseProbe(std::string_view flat) {
    MediaInfo info;
    std::string video_stream;  // "streams.stream.N." of the first video stream
    std::string audio_stream;
    // Lines come stream by stream, so a stream's type comes before its other keys.
    while (!flat.empty()) {
        const size_t newline = flat.find('\n');
        std::string_view line = flat.substr(0, newline);
        flat.remove_prefix(newline == std::string_view::npos ? flat.size() : newline + 1);
        const size_t equals = line.find('=');
        // Only the first '=' splits the line, so a title may hold more of them.
        if (equals == std::string_view::npos) continue;
        const std::string key(line.substr(0, equals));
        const std::string value = Unquote(line.substr(equals + 1));

        if (key == "format.duration") {
            info.duration = std::atof(value.c_str());
        } else if (key == "format.tags.title") {
            info.title = value;
        } else if (key == "format.tags.artist") {
            info.artist = value;
        } else if (key.starts_with("streams.stream.") && key.ends_with(".codec_type")) {
            // The prefix keeps its last dot, so "streams.stream.1." does not match the keys of
            // stream 10.
            const std::string prefix = key.substr(0, key.size() - std::string("codec_type").size());
            if (value == "video" && video_stream.empty()) video_stream = prefix;
            if (value == "audio" && audio_stream.empty()) audio_stream = prefix;
        } else if (!video_stream.empty() && key.starts_with(video_stream)) {
            const std::string field = key.substr(video_stream.size());
            if (field == "width") info.width = std::atoi(value.c_str());
            if (field == "height") info.height = std::atoi(value.c_str());
            if (field == "sample_aspect_ratio") {
                const double sar = ParseRatio(value);
                info.sample_aspect = sar > 0 ? sar : 1.0;
            }
            // The rotation sits deeper, under the stream's side data, so only the key's end is
            // compared.
            if (field.ends_with(".rotation")) info.rotation = std::atoi(value.c_str());
        }
    }
    // A video stream without a positive width and height counts as no video.
    info.has_video = !video_stream.empty() && info.width > 0 && info.height > 0;
    info.has_audio = !audio_stream.empty();
    return info;
}

}  // namespace makeshow
