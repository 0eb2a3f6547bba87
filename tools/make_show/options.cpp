/*
 * Turns the command line into Options, and makes the outputs' names and the usage text.
 * ParseOptions walks the arguments once, then settles what depends on several of them: which
 * outputs are wanted, whether they go together, the characters and the paths. The outputs' own
 * flags come from the table behind Outputs(), which the helpers loop over, so a new entry there is
 * parsed, checked and listed in the usage without a change to them. The first fault found ends the
 * parsing with its message.
 */
#include "options.h"

#include <strings.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "frame_text.h"
#include "outputs.h"

namespace makeshow {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUsageHead =
    "usage: starshow-make [options] [--] INPUT OUT\n"
    "Turns a video into a show that plays as text with its sound, and writes it as one program:\n"
    "OUT for Linux, or OUT.exe for Windows (32-bit). The programs need nothing else to run.\n"
    "INPUT is a video, or a show's program (Linux or Windows) to write its show again.\n"
    "\n";

// After the outputs' lines.
constexpr std::string_view kUsageTail =
    "  --both            write both, OUT and OUT.exe\n"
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
    "  --build           the files, then build the program from the source tree with cmake\n"
    "                    (preset linux, or windows-x86 with --windows) into build/<OUT's name>\n"
    "  --build-dir DIR   build there instead\n"
    "  --linux-player FILE, --windows-player FILE\n"
    "                    make the programs from these players instead of the installed ones\n"
    "  --help            this text\n"
    "  --                the rest are INPUT and OUT, even if they begin with a dash\n";

// "  --web             write OUT.html, a web page ...": each flag's outputs by their names.
std::string OutputLines() {
    // The names come from the functions that name the real files, run on an example whose output
    // is "OUT", so the usage shows "OUT.html" or "OUT/frames.txt and OUT/music.mp3".
    Options example;
    example.output = "OUT";
    std::string lines;
    const std::span<const Output> outputs = Outputs();
    for (auto entry = outputs.begin(); entry != outputs.end(); ++entry) {
        // An entry without help is the default output or a further file of a flag already listed.
        // The loop below gathers those further files and stops at the first other flag, so entries
        // of one flag must stand side by side in the table.
        if (entry->help.empty()) continue;
        std::string names = entry->name(example);
        for (auto same = entry + 1; same != outputs.end() && same->flag == entry->flag; ++same) {
            names += " and " + same->name(example);
        }
        std::string line = "  " + std::string(entry->flag);
        // Pads to column 20, where the descriptions in the fixed text begin; a flag longer than 18
        // characters would be cut.
        line.resize(20, ' ');
        lines += line + "write " + names + ", " + std::string(entry->help) + "\n";
    }
    return lines;
}

}  // namespace

std::string Usage() {
    return std::string(kUsageHead) + OutputLines() + std::string(kUsageTail);
}

// Reads one field a turn and multiplies what it has by 60 before adding the next: "1:02:03.5" goes
// 1, 62, 3723.5. Anything but a complete, well-formed time gives nullopt, never a partial value.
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
        // Refuses empty fields, as in ":30" or "1:", and signs, since from_chars would take a
        // minus.
        if (field.empty() || field.front() == '-' || field.front() == '+') return std::nullopt;
        auto [ptr, ec] = std::from_chars(begin, finish, value, std::chars_format::fixed);
        // The number must fill its field: "12s" stops early, and so does "1e3", as the fixed
        // format takes no exponent. from_chars also reads "inf" and "nan", hence the test for a
        // finite value.
        if (ec != std::errc() || ptr != finish || !std::isfinite(value)) return std::nullopt;
        if (!last && field.find('.') != std::string_view::npos) return std::nullopt;
        // The first field has no upper limit, so "90" and "90:00" are fine; after it, minutes and
        // seconds stay below 60.
        if (fields > 0 && value >= 60) return std::nullopt;
        total = total * 60 + value;
        // A fourth field is one too many: there is nothing above hours.
        if (++fields > 3) return std::nullopt;
        if (last) break;
        text.remove_prefix(colon + 1);
    }
    return total;
}

std::string FormatTime(double seconds) {
    // Rounds to tenths once, before splitting, so that a carry reaches the minutes: 59.96 becomes
    // 600 tenths and prints as "1:00.0", not "0:60.0". Negative lengths print as zero.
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

// Compares without regard to case; the size test comes first because the pointer would otherwise
// start before the name.
bool EndsWith(const std::string& name, std::string_view extension) {
    return name.size() >= extension.size() &&
           strcasecmp(name.c_str() + name.size() - extension.size(),
                      std::string(extension).c_str()) == 0;
}

// "show" becomes "show.exe", while "show.EXE" stays as typed.
std::string NameWith(const std::string& output, std::string_view extension) {
    return EndsWith(output, extension) ? output : output + std::string(extension);
}

constexpr std::string_view kWindowsExtension = ".exe", kWebExtension = ".html",
                           kVideoExtension = ".mp4";

// Asks for the outputs of `flag`; whether it names any.
bool AskFor(std::string_view flag, Options& o) {
    // Goes through the whole table rather than stopping at the first match, as several entries may
    // share a flag. The default output's empty flag is passed over, so an empty argument does not
    // ask for it.
    bool named = false;
    for (const Output& output : Outputs()) {
        if (output.flag.empty() || output.flag != flag) continue;
        o.*output.asked = named = true;
    }
    return named;
}

// The first fault of the outputs asked for: one that goes alone with others, one that cannot
// hold colours with --colour, one drawn from a video with a show already made.
std::string OutputsFault(const Options& o, bool made) {
    for (const Output& output : Outputs()) {
        if (!(o.*output.asked)) continue;
        const std::string what(output.what);
        for (const Output& other : Outputs()) {
            // Flags are compared, not entries: the two files of --files are asked for together and
            // must not clash with each other.
            if (output.alone && o.*other.asked && other.flag != output.flag) {
                return std::string(output.flag) + " writes " + what + ", not " +
                       std::string(other.what);
            }
        }
        if (o.colour && !output.colour) {
            return "--colour makes programs, pages and videos, not " + what;
        }
        if (made && !output.video_only.empty()) {
            return "--frames and --music make a program, not " + what;
        }
    }
    return "";
}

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

// Depends on the outputs asked for and on the output's name, so both must be settled before the
// result means anything. With --both, "show.exe" gives "show" here and stays "show.exe" for
// Windows.
std::string LinuxName(const Options& o) {
    // With others, "show.exe", "show.html" or "show.mp4" names one of them, and "show" the
    // Linux program.
    for (const Output& other : Outputs()) {
        // The default entry has no flag and is skipped; its name function is this one, which would
        // otherwise call itself without end.
        if (!other.flag.empty() && o.*other.asked && other.name(o) == o.output) {
            return o.output.substr(
                0, o.output.size() - fs::path(o.output).extension().string().size());
        }
    }
    return o.output;
}

// Options may come in any order and among the paths, so the loop mostly records, and checks that
// need more than one option wait until after it. The order of those later steps matters: the
// outputs are settled before they are compared, and the comparison comes before the paths are
// looked at.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    std::vector<std::string> paths;
    bool options_ended = false;  // after "--", every argument is a path, even "-clip.mp4"
    bool both = false, scaled = false;
    std::optional<std::string> chars;  // checked once the style is known
    // Returns a copy of everything parsed so far with the message added, so a caller must look at
    // `error` before using the options.
    auto fail = [&](std::string message) {
        parsed.error = std::move(message);
        return parsed;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option's value is simply the next argument, whatever it looks like: in "--chars
        // --web", "--web" is the set of characters.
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
        } else if (AskFor(arg, o)) {
        } else if (arg == "--build") {
            // A build starts from the show's files, so --build asks for them too.
            o.files = o.build = true;
        } else if (arg == "--both") {
            both = true;
        } else if (arg == "--scale") {
            if (!has_value) return fail(arg + " needs a value");
            const std::string& value = args[++i];
            int scale = 0;
            // The whole value must be the number: "2x", "1.5" and an empty value are refused along
            // with numbers out of range.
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
                // An empty path means "not given" in Options, so an empty value would pass for the
                // option's absence.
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
            // A lone "-" is too short to be an option and is taken as a path.
            return fail("unknown option " + arg);
        } else {
            paths.push_back(arg);
        }
    }
    // Help skips the checks below, so it needs no INPUT or OUT; a bad option met in the loop has
    // already failed.
    if (o.help) return parsed;
    // Must come before the outputs are counted and compared: --files goes alone, and a Windows
    // program still marked as asked for would clash with it.
    if (o.files) {
        if (both) return fail("--both writes programs, not the show's files");
        // With the files, --windows chooses the build's preset rather than an output.
        std::swap(o.windows_build, o.for_windows);
    }
    // The default output is written with others only when asked for.
    bool flagged = false;
    // The default output starts as true in Options, so its entry is left out of this count and
    // then set afresh. "--web" alone turns the Linux program off; "--web --both" brings it back.
    for (const Output& output : Outputs()) flagged |= !output.flag.empty() && o.*output.asked;
    for (const Output& output : Outputs()) {
        if (output.flag.empty()) o.*output.asked = both || !flagged;
    }
    o.for_windows |= both;
    // True with either file, so that a lone --frames reaches the message that the two go together;
    // the outputs are held to the rules of a made show only when both are there.
    const bool made = !o.frames.empty() || !o.music.empty();
    if (const std::string fault = OutputsFault(o, !o.frames.empty() && !o.music.empty());
        !fault.empty()) {
        return fail(fault);
    }
    // Looks at whether --scale was given, not at its value, so "--scale 1" without --video is
    // refused too.
    if (scaled && !o.video) return fail("--scale sizes the video: it goes with --video");
    if (chars) {
        // Waits until here because --dither or --threshold may follow --chars, and the style
        // decides which sets will do.
        if (std::string fault = CheckCellCharacters(*chars, o.shading); !fault.empty()) {
            return fail(fault);
        }
        if (o.shading == Shading::kShapes) {
            o.charset = *chars;
        } else {
            // Takes the first character as lit and the second as dark, so it needs a set of two
            // and must stay after the check.
            o.lit = (*chars)[0];
            o.dark = (*chars)[1];
        }
    }
    if (made) {
        if (o.frames.empty() || o.music.empty()) return fail("--frames and --music go together");
        if (o.start || o.end) return fail("--start and --end choose a part of a video");
        if (o.colour) return fail("--colour draws a video's colours: a made show keeps its own");
        if (paths.size() != 1) return fail("with --frames and --music, only OUT follows");
        // An empty input goes in front, so that OUT is paths[1] below in both cases.
        paths.insert(paths.begin(), "");
    } else if (paths.size() != 2) {
        return fail("needs an INPUT and an OUT");
    } else if (paths[0].empty()) {
        return fail("INPUT cannot be empty");
    }
    if (paths[1].empty()) return fail("OUT cannot be empty");
    o.input = paths[0];
    o.output = paths[1];
    // Equal times are refused as well, since they would leave an empty part.
    if (o.start && o.end && *o.end <= *o.start) return fail("--end must come after --start");
    return parsed;
}

}  // namespace makeshow
