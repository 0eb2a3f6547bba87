/*
 * Defines each output as a table entry of plain function pointers, so that code using the table
 * needs no case for a particular output. An entry's check looks at the options alone, before there
 * is a show; its write puts a finished show into a pending file; ReportLine then words the result.
 * The small functions here fit the writers to those shared signatures.
 */
#include "outputs.h"

#include <array>
#include <filesystem>

#include "show_format.h"
#include "video_writer.h"
#include "web_page.h"
#include "whole_file.h"

namespace makeshow {

namespace {

namespace fs = std::filesystem;

// The system is a template argument so that each instance of the functions below has the signature
// the table's pointers need.
template <System system>
const std::string& PlayerOf(const Options& o) {
    return system == System::kLinux ? o.linux_player : o.windows_player;
}

// A player that is no player, or a show given as files too big for the program, is refused
// before the show is read.
template <System system>
void CheckProgram(const Options& o, const std::string& name) {
    // Loading is itself the test here; the player is loaded again when the program is written. The
    // size is checked only for a show given as files, as one drawn from a video does not exist
    // yet.
    const std::string player = LoadPlayer(system, PlayerOf<system>(o));
    if (!o.frames.empty()) CheckProgramFits(system, player, {o.frames, o.music, ""}, name);
}

template <System system>
void WriteProgramOf(const MadeShow& show, const Options& o, PendingFile& out) {
    const std::string& player_path = PlayerOf<system>(o);
    WriteProgram(system, player_path, LoadPlayer(system, player_path), show.files, out);
}

// The page is titled after its final file name, less folder and extension: "out/show.html" gives
// "show".
void WritePage(const MadeShow& show, const Options&, PendingFile& out) {
    WriteWebPage(show.files.frames, show.files.music, fs::path(out.path()).stem().string(), out,
                 show.files.colours);
}

// WriteVideo is handed the temporary file's path, where the other writers take the PendingFile
// itself.
void WriteVideoOf(const MadeShow& show, const Options& o, PendingFile& out) {
    WriteVideo(show.files.frames, show.files.music, o.scale, out.temp_path(), show.files.colours);
}

void WriteFrames(const MadeShow& show, const Options&, PendingFile& out) {
    CopyWholeFile(show.files.frames, out);
}

void WriteMusic(const MadeShow& show, const Options&, PendingFile& out) {
    CopyWholeFile(show.files.music, out);
}

// The length comes from the frames, not from the music.
std::string ShowLength(const MadeShow& show) {
    return std::to_string(show.frame_count) + " frames (" +
           FormatTime(show.frame_count * show_format::kFrameSeconds) + ")";
}

std::string FramesReport(const MadeShow& show, const std::string& name) {
    return ShowLength(show) + " in " + name;
}

std::string MusicReport(const MadeShow& show, const std::string& name) {
    return FormatTime(show.music_seconds) + " of music (\"" + show.title +
           "\", MP3 192 kbit/s) in " + name;
}

constexpr std::string_view kFromVideo = "--files and --build make a show from a video";

// The order is that of writing, of the usage and of the faults found first. The two --files
// entries share one flag and one `asked` member and must stay neighbours, with the help on the
// first. Fields must follow the order of their declaration in Output.
const std::array<Output, 6> kOutputs{{
    {.what = "a Linux program",
     .asked = &Options::for_linux,
     .name = &LinuxName,
     .mode = 0777,
     .check = &CheckProgram<System::kLinux>,
     .write = &WriteProgramOf<System::kLinux>},
    {.flag = "--windows",
     .help = "the Windows program, instead of OUT",
     .what = "a Windows program",
     .asked = &Options::for_windows,
     .name = [](const Options& o) { return WindowsName(o.output); },
     .mode = 0777,
     .check = &CheckProgram<System::kWindows>,
     .write = &WriteProgramOf<System::kWindows>},
    {.flag = "--web",
     .help = "a web page that plays the show in any browser",
     .what = "a web page",
     .asked = &Options::web,
     .name = [](const Options& o) { return WebName(o.output); },
     .write = &WritePage},
    {.flag = "--video",
     .help = "a video of the show (H.264 and AAC, 640x480)",
     .what = "a video",
     .asked = &Options::video,
     .name = [](const Options& o) { return VideoName(o.output); },
     .write = &WriteVideoOf},
    {.flag = "--files",
     .help = "the show's files instead",
     .what = "the show's files",
     .asked = &Options::files,
     .name = &FramesName,
     .colour = false,
     .alone = true,
     .video_only = kFromVideo,
     .write = &WriteFrames,
     .report = &FramesReport},
    {.flag = "--files",
     .what = "the show's files",
     .asked = &Options::files,
     .name = &MusicName,
     .colour = false,
     .alone = true,
     .video_only = kFromVideo,
     .write = &WriteMusic,
     .report = &MusicReport},
}};

}  // namespace

// OUT is a folder here: "show" gives "show/frames.txt".
std::string FramesName(const Options& o) {
    return (fs::path(o.output) / "frames.txt").string();
}

std::string MusicName(const Options& o) {
    return (fs::path(o.output) / "music.mp3").string();
}

std::span<const Output> Outputs() {
    return kOutputs;
}

std::string ReportLine(const Output& output, const MadeShow& show, const std::string& name) {
    // An output's own report replaces the whole line, name included.
    if (output.report != nullptr) return output.report(show, name);
    return name + ", " + std::string(output.what) + ": " + ShowLength(show);
}

}  // namespace makeshow
