// console_shots --wine64 WINE64 --prefix PREFIX --program EXE --frames FRAMES.txt --size CxR
//               [--pictures DIR] [--json FILE] [--verbose] [--keys LIST --shots FILE]
// console_shots --missing-32-bit
// Plays a Windows program in Wine's console window of the given size on a virtual display of its
// own, screenshots it all through its show and prints what they showed: one line of counts
// (frames whole and in place, torn, shifted, blank, clipped wrongly, other, the closing screen,
// the earlier lines back). --pictures keeps the window as screenshots showed it at the middle
// frame and at the closing screen (DIR/middle.ppm, DIR/closing.ppm; ffmpeg makes them PNGs);
// --json writes the counts to FILE; --verbose prints every screen that was not right.
// --keys types keys into the window during the show, LIST as "space@130,space+2000,Left+6000":
// each key (xdotool's name) once frame 130 is seen, or that many milliseconds after the key before;
// --shots writes each screenshot that showed a frame whole ("frame SECONDS INDEX", on the
// monotonic clock) and each key typed ("key SECONDS NAME") to FILE, for bench/console_sync.
// --missing-32-bit prints why this machine cannot run 32-bit x86 code, or nothing.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console_window.h"
#include "show_format.h"

namespace {

// The window's cells of a screenshot, as a binary PPM (ffmpeg makes it a PNG).
void WindowPicture(const std::string& xwd, const console_window::Tally& tally,
                   const std::string& path) {
    if (xwd.empty()) return;
    const console_window::Image image = console_window::ParseXwd(xwd);
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << tally.cells_width << " " << tally.cells_height << "\n255\n";
    for (int y = tally.cells_top; y < tally.cells_top + tally.cells_height; ++y) {
        for (int x = tally.cells_left; x < tally.cells_left + tally.cells_width; ++x) {
            const std::uint32_t rgb = image.pixels[size_t(y) * image.width + x];
            out << char(rgb >> 16) << char(rgb >> 8) << char(rgb);
        }
    }
}

// "space@130,space+2000": each key at a frame, or a time after the key before.
std::vector<console_window::Play::Press> Presses(const std::string& list) {
    std::vector<console_window::Play::Press> presses;
    std::stringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        const size_t at = item.find_first_of("@+");
        if (at == std::string::npos) continue;
        console_window::Play::Press press;
        press.key = item.substr(0, at);
        const int number = std::atoi(item.c_str() + at + 1);
        (item[at] == '@' ? press.at_frame : press.after_ms) = number;
        presses.push_back(press);
    }
    return presses;
}

}  // namespace

int main(int argc, char* argv[]) {
    console_window::Play play;
    std::string frames_path, pictures, json, shots;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (arg == "--missing-32-bit") {
            std::printf("%s\n", console_window::Missing32BitCode().c_str());
            return 0;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--wine64") {
            play.wine64 = value, ++i;
        } else if (arg == "--prefix") {
            play.prefix = value, ++i;
        } else if (arg == "--program") {
            play.program = value, ++i;
        } else if (arg == "--frames") {
            frames_path = value, ++i;
        } else if (arg == "--json") {
            json = value, ++i;
        } else if (arg == "--pictures") {
            pictures = value, ++i;
        } else if (arg == "--size" && std::sscanf(value, "%dx%d", &play.columns, &play.rows) == 2) {
            ++i;
        } else if (arg == "--keys") {
            play.keys = Presses(value), ++i;
        } else if (arg == "--shots") {
            shots = value, ++i;
        } else {
            std::fprintf(stderr, "console_shots: unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    std::ifstream in(frames_path, std::ios::binary);
    play.frames = console_window::Frames(std::string(std::istreambuf_iterator<char>(in), {}));
    if (play.frames.empty() || play.program.empty() || play.prefix.empty()) {
        std::fprintf(stderr, "console_shots: needs --wine64, --prefix, --program and --frames\n");
        return 2;
    }
    play.show_seconds = play.frames.size() * show_format::kFrameSeconds;
    play.directory = play.prefix + "/drive_c";
    play.keep_pictures = !pictures.empty();
    if (const std::string missing = console_window::MissingConsoleWindowTools(); !missing.empty()) {
        std::fprintf(stderr, "console_shots: %s\n", missing.c_str());
        return 1;
    }
    const auto display = console_window::VirtualDisplay::For(play.columns, play.rows);
    const console_window::Tally tally = console_window::Watch(display, play);
    if (verbose) {
        for (const std::string& screen : tally.wrong) std::printf("%s\n", screen.c_str());
        std::printf("after the key:\n%s\n", tally.after.c_str());
    }
    if (!pictures.empty()) {
        WindowPicture(tally.middle_picture, tally, pictures + "/middle.ppm");
        WindowPicture(tally.closing_picture, tally, pictures + "/closing.ppm");
    }
    std::printf("%s\n", tally.Counts().c_str());
    if (!shots.empty()) {
        std::ofstream out(shots);
        auto seconds = [](std::chrono::steady_clock::time_point at) {
            return std::chrono::duration<double>(at.time_since_epoch()).count();
        };
        out.precision(17);
        for (const console_window::Shot& shot : tally.shots) {
            if (shot.seen == console_window::Seen::kFrame) {
                out << "frame " << seconds(shot.at) << " " << shot.frame << "\n";
            }
        }
        for (size_t k = 0; k < tally.keys_typed.size(); ++k) {
            out << "key " << seconds(tally.keys_typed[k]) << " " << play.keys[k].key << "\n";
        }
    }
    if (!json.empty()) {
        std::ofstream out(json);
        auto yes = [](bool b) { return b ? "true" : "false"; };
        out << "{\"screenshots\": " << tally.screenshots
            << ", \"before_first_frame\": " << tally.before_first_frame
            << ", \"frames\": " << tally.frames
            << ", \"distinct_frames\": " << tally.distinct_frames << ", \"torn\": " << tally.torn
            << ", \"shifted\": " << tally.shifted << ", \"blank\": " << tally.blank
            << ", \"clipped_wrongly\": " << tally.clipped_wrongly << ", \"other\": " << tally.other
            << ", \"closing\": " << tally.closing
            << ", \"closing_after_ms\": " << tally.closing_after_ms
            << ", \"earlier_lines_back\": " << yes(tally.earlier_lines_back)
            << ", \"earlier_colours_back\": " << yes(tally.earlier_colours_back)
            << ", \"error\": \"" << tally.error << "\"}\n";
    }
    if (!tally.error.empty()) {
        std::fprintf(stderr, "console_shots: %s\n", tally.error.c_str());
        return 1;
    }
    return 0;
}
