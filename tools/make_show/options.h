// The command line of make-show.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame_text.h"

namespace makeshow {

struct Options {
    std::string input;   // a video or a show's program; empty when the show's files are given
    std::string output;  // OUT: the program, the page, the video (files: the folder)
    Shading shading = Shading::kShapes;
    bool invert = false;
    bool colour = false;  // each cell in the colour of the picture under it
    char lit = '*';
    char dark = ' ';
    std::string charset;          // shapes: the characters to draw with; empty: every printable one
    std::optional<double> start;  // seconds into the input
    std::optional<double> end;
    // The outputs asked for (outputs.h).
    bool for_linux = true;
    bool for_windows = false;
    bool web = false;
    bool video = false;
    bool files = false;          // the show's files for a build instead of a program
    bool build = false;          // the files, then the program built with cmake
    bool windows_build = false;  // with the files: --windows, the build's Windows preset
    int scale = 1;               // the video's size: 640x480 times this
    std::string build_dir;       // empty: build/<output's name> in the project
    std::string frames;          // a show already made, instead of a video
    std::string music;
    std::string linux_player;  // empty: the one installed beside the tool (the tool sets it)
    std::string windows_player;
    bool help = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // empty when the command line is fine
};

ParsedOptions ParseOptions(const std::vector<std::string>& args);

// A time as seconds: "90", "12.5", "1:30" (minutes:seconds) or "1:02:03.5".
std::optional<double> ParseTime(std::string_view text);

// A length for people: "2:03.5" or "1:02:03.5".
std::string FormatTime(double seconds);

// The outputs' names: OUT with the output's extension, unless OUT has it already (in any case).
std::string WindowsName(const std::string& output);
std::string WebName(const std::string& output);
std::string VideoName(const std::string& output);
// The Linux program's: OUT, less an extension that names another output asked for.
std::string LinuxName(const Options& options);

inline constexpr int kLargestScale = 4;

// The usage, --help's text.
std::string Usage();

}  // namespace makeshow
