#include "options.h"

#include <strings.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "frame_text.h"

namespace makeshow {

const char kUsage[] =
    "usage: starshow-make [options] [--] INPUT OUT\n"
    "Turns a video into a show that plays as text with its sound, and writes it as one program:\n"
    "OUT for Linux, or OUT.exe for Windows (32-bit). The programs need nothing else to run.\n"
    "INPUT is a video, or a show's program (Linux or Windows) to write its show again.\n"
    "\n"
    "  --windows         write the Windows program OUT.exe instead\n"
    "  --both            write both, OUT and OUT.exe\n"
    "  --web             write OUT.html, a web page that plays the show in any browser\n"
    "  --video           write OUT.mp4, a video of the show (H.264 and AAC, 640x480)\n"
    "  --scale N         the video N times as large (1 to 4; 2 is 1280x960)\n"
    "                    --web and --video write only those, with --windows or --both those too\n"
    "\n"
    "By default each cell becomes the character whose shape best draws that part of the picture.\n"
    "\n"
    "  --threshold       lit or dark by a threshold chosen per scene\n"
    "  --dither          ordered (Bayer) dithering: grey levels become patterns\n"
    "  --invert          light the picture's dark parts instead of its bright ones\n"
    "  --colour          each character in the colour of the picture under it\n"
    "  --chars \"SET\"     only these characters (--threshold, --dither: lit then dark, \"* \")\n"
    "  --start TIME      begin this far into the video (seconds, M:SS or H:MM:SS)\n"
    "  --end TIME        stop there (a show is at most one hour)\n"
    "\n"
    "  --frames FILE --music FILE\n"
    "                    a show already made (a frames text and an MP3 track), instead of INPUT\n"
    "  --files           write the show's files instead: OUT/frames.txt and OUT/music.mp3\n"
    "  --build           the files, then build the program from the source tree with cmake\n"
    "                    (preset linux, or windows-x86 with --windows) into build/<OUT's name>\n"
    "  --build-dir DIR   build there instead\n"
    "  --linux-player FILE, --windows-player FILE\n"
    "                    make the programs from these players instead of the installed ones\n"
    "  --help            this text\n"
    "  --                the rest are INPUT and OUT, even if they begin with a dash\n";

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

namespace {

bool EndsWith(const std::string& name, std::string_view extension) {
    return name.size() >= extension.size() &&
           strcasecmp(name.c_str() + name.size() - extension.size(),
                      std::string(extension).c_str()) == 0;
}

std::string NameWith(const std::string& output, std::string_view extension) {
    return EndsWith(output, extension) ? output : output + std::string(extension);
}

constexpr std::string_view kWindowsExtension = ".exe", kWebExtension = ".html",
                           kVideoExtension = ".mp4";

}  // namespace

std::string WindowsName(const std::string& output) {
    return NameWith(output, kWindowsExtension);
}

std::string WebName(const std::string& output) {
    return NameWith(output, kWebExtension);
}

std::string VideoName(const std::string& output) {
    return NameWith(output, kVideoExtension);
}

std::string LinuxName(const Options& o) {
    // With others, "show.exe", "show.html" or "show.mp4" names one of them, and "show" the
    // Linux program.
    for (const auto& [asked, extension] : {std::pair{o.for_windows, kWindowsExtension},
                                           {o.web, kWebExtension},
                                           {o.video, kVideoExtension}}) {
        if (asked && EndsWith(o.output, extension)) {
            return o.output.substr(0, o.output.size() - extension.size());
        }
    }
    return o.output;
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    std::vector<std::string> paths;
    bool options_ended = false;  // after "--", every argument is a path, even "-clip.mp4"
    bool windows = false, both = false, scaled = false;
    std::optional<std::string> chars;  // checked once the style is known
    auto fail = [&](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool has_value = i + 1 < args.size();
        if (options_ended) {
            paths.push_back(arg);
        } else if (arg == "--") {
            options_ended = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--threshold") {
            o.shading = Shading::kSceneThreshold;
        } else if (arg == "--dither") {
            o.shading = Shading::kDither;
        } else if (arg == "--invert") {
            o.invert = true;
        } else if (arg == "--colour") {
            o.colour = true;
        } else if (arg == "--files") {
            o.files = true;
        } else if (arg == "--build") {
            o.files = o.build = true;
        } else if (arg == "--windows") {
            windows = true;
        } else if (arg == "--both") {
            both = true;
        } else if (arg == "--web") {
            o.web = true;
        } else if (arg == "--video") {
            o.video = true;
        } else if (arg == "--scale") {
            if (!has_value) return fail(arg + " needs a value");
            const std::string& value = args[++i];
            int scale = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), scale);
            if (ec != std::errc() || ptr != value.data() + value.size() || scale < 1 ||
                scale > kLargestScale) {
                return fail("--scale: not a whole number from 1 to " +
                            std::to_string(kLargestScale) + ": \"" + value + "\"");
            }
            o.scale = scale;
            scaled = true;
        } else if (arg == "--chars" || arg == "--start" || arg == "--end" || arg == "--build-dir" ||
                   arg == "--frames" || arg == "--music" || arg == "--linux-player" ||
                   arg == "--windows-player") {
            if (!has_value) return fail(arg + " needs a value");
            const std::string& value = args[++i];
            std::string* path = arg == "--build-dir"        ? &o.build_dir
                                : arg == "--frames"         ? &o.frames
                                : arg == "--music"          ? &o.music
                                : arg == "--linux-player"   ? &o.linux_player
                                : arg == "--windows-player" ? &o.windows_player
                                                            : nullptr;
            if (path != nullptr) {
                if (value.empty()) return fail(arg + " needs a file");
                *path = value;
            } else if (arg == "--chars") {
                chars = value;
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
    // The Linux program is the default output, written with others only when asked for.
    o.for_windows = windows || both;
    o.for_linux = both || (!windows && !o.web && !o.video);
    if (o.files && (o.web || o.video)) {
        return fail("--files writes the show's files, not a page or a video");
    }
    if (scaled && !o.video) return fail("--scale sizes the video: it goes with --video");
    if (o.colour && o.files) return fail("--colour makes programs, pages and videos, not files");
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
    const bool made = !o.frames.empty() || !o.music.empty();
    if (made) {
        if (o.frames.empty() || o.music.empty()) return fail("--frames and --music go together");
        if (o.files) return fail("--frames and --music make a program, not the show's files");
        if (o.start || o.end) return fail("--start and --end choose a part of a video");
        if (o.colour) return fail("--colour draws a video's colours: a made show keeps its own");
        if (paths.size() != 1) return fail("with --frames and --music, only OUT follows");
        paths.insert(paths.begin(), "");
    } else if (paths.size() != 2) {
        return fail("needs an INPUT and an OUT");
    } else if (paths[0].empty()) {
        return fail("INPUT cannot be empty");
    }
    if (paths[1].empty()) return fail("OUT cannot be empty");
    if (o.files && o.for_linux && o.for_windows)
        return fail("--both writes programs, not the show's files");
    o.input = paths[0];
    o.output = paths[1];
    if (o.start && o.end && *o.end <= *o.start) return fail("--end must come after --start");
    return parsed;
}

}  // namespace makeshow
