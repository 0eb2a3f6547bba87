#include "options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "frame_text.h"

namespace makeshow {

const char kUsage[] =
    "usage: make-show [options] INPUT OUTDIR\n"
    "Turns a video into a Starshow show: OUTDIR/frames.txt (80x30 text frames, one every\n"
    "61.64 ms) and OUTDIR/music.mp3 (the video's sound, 192 kbit/s, 44.1 kHz).\n"
    "\n"
    "By default each cell becomes the character whose shape best draws that part of the picture.\n"
    "\n"
    "  --threshold       lit or dark by a threshold chosen per scene\n"
    "  --dither          ordered (Bayer) dithering: grey levels become patterns\n"
    "  --invert          light the picture's dark parts instead of its bright ones\n"
    "  --chars \"SET\"     only these characters (--threshold, --dither: lit then dark, \"* \")\n"
    "  --start TIME      begin this far into the video (seconds, M:SS or H:MM:SS)\n"
    "  --end TIME        stop there (a show is at most one hour)\n"
    "  --build           then build the program with this show (preset linux) into\n"
    "                    build/<OUTDIR's name>\n"
    "  --windows         build the Windows program instead (preset windows-x86); implies --build\n"
    "  --build-dir DIR   build there instead\n"
    "  --help            this text\n";

std::optional<double> ParseTime(std::string_view text) {
    double total = 0;
    int fields = 0;
    while (true) {
        const size_t colon = text.find(':');
        const std::string_view field = text.substr(0, colon);
        const bool last = colon == std::string_view::npos;
        // Only the last field may have a fraction; every field is plain digits.
        double value = 0;
        const char* begin = field.data();
        const char* finish = field.data() + field.size();
        if (field.empty() || field.front() == '-' || field.front() == '+') return std::nullopt;
        auto [ptr, ec] = std::from_chars(begin, finish, value, std::chars_format::fixed);
        if (ec != std::errc() || ptr != finish || !std::isfinite(value)) return std::nullopt;
        if (!last && field.find('.') != std::string_view::npos) return std::nullopt;
        if (fields > 0 && value >= 60) return std::nullopt;
        total = total * 60 + value;
        if (++fields > 3) return std::nullopt;
        if (last) break;
        text.remove_prefix(colon + 1);
    }
    return total;
}

std::string FormatTime(double seconds) {
    const long tenths = std::lround(std::max(seconds, 0.0) * 10);
    const long hours = tenths / 36000;
    const long minutes = tenths / 600 % 60;
    const long whole = tenths / 10 % 60;
    char text[48];
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld.%ld", hours, minutes, whole, tenths % 10);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld.%ld", minutes, whole, tenths % 10);
    }
    return text;
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    std::vector<std::string> paths;
    std::optional<std::string> chars;  // checked once the style is known
    auto fail = [&](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool has_value = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--threshold") {
            o.shading = Shading::kSceneThreshold;
        } else if (arg == "--dither") {
            o.shading = Shading::kDither;
        } else if (arg == "--invert") {
            o.invert = true;
        } else if (arg == "--build") {
            o.build = true;
        } else if (arg == "--windows") {
            o.build = o.windows = true;
        } else if (arg == "--chars" || arg == "--start" || arg == "--end" || arg == "--build-dir") {
            if (!has_value) return fail(arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "--chars") {
                chars = value;
            } else if (arg == "--build-dir") {
                if (value.empty()) return fail("--build-dir needs a folder");
                o.build_dir = value;
            } else {
                const std::optional<double> time = ParseTime(value);
                if (!time) return fail(arg + ": not a time: \"" + value + "\" (try 90, 1:30)");
                (arg == "--start" ? o.start : o.end) = time;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option " + arg);
        } else {
            paths.push_back(arg);
        }
    }
    if (o.help) return parsed;
    if (chars) {
        if (std::string fault = CheckCellCharacters(*chars, o.shading); !fault.empty()) {
            return fail(fault);
        }
        if (o.shading == Shading::kShapes) {
            o.charset = *chars;
        } else {
            o.lit = (*chars)[0];
            o.dark = (*chars)[1];
        }
    }
    if (paths.size() != 2) return fail("needs an INPUT video and an OUTDIR");
    if (paths[0].empty() || paths[1].empty()) return fail("INPUT and OUTDIR cannot be empty");
    o.input = paths[0];
    o.outdir = paths[1];
    if (o.start && o.end && *o.end <= *o.start) return fail("--end must come after --start");
    return parsed;
}

}  // namespace makeshow
