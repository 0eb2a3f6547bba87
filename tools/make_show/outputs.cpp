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

template <System system>
const std::string& PlayerOf(const Options& o) {
    return system == System::kLinux ? o.linux_player : o.windows_player;
}

// A player that is no player, or a show given as files too big for the program, is refused
// before the show is read.
template <System system>
void CheckProgram(const Options& o, const std::string& name) {
    const std::string player = LoadPlayer(system, PlayerOf<system>(o));
    if (!o.frames.empty()) CheckProgramFits(system, player, {o.frames, o.music, ""}, name);
}

template <System system>
void WriteProgramOf(const MadeShow& show, const Options& o, PendingFile& out) {
    const std::string& player_path = PlayerOf<system>(o);
    WriteProgram(system, player_path, LoadPlayer(system, player_path), show.files, out);
}

void WritePage(const MadeShow& show, const Options&, PendingFile& out) {
    WriteWebPage(show.files.frames, show.files.music, fs::path(out.path()).stem().string(), out,
                 show.files.colours);
}

void WriteVideoOf(const MadeShow& show, const Options& o, PendingFile& out) {
    WriteVideo(show.files.frames, show.files.music, o.scale, out.temp_path(), show.files.colours);
}

void WriteFrames(const MadeShow& show, const Options&, PendingFile& out) {
    CopyWholeFile(show.files.frames, out);
}

void WriteMusic(const MadeShow& show, const Options&, PendingFile& out) {
    CopyWholeFile(show.files.music, out);
}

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

const std::array<Output, 6> kOutputs{{
    {"", "", "a Linux program", &Options::for_linux, &LinuxName, 0777, true, false, "",
     &CheckProgram<System::kLinux>, &WriteProgramOf<System::kLinux>, nullptr},
    {"--windows", "the Windows program, instead of OUT", "a Windows program", &Options::for_windows,
     [](const Options& o) { return WindowsName(o.output); }, 0777, true, false, "",
     &CheckProgram<System::kWindows>, &WriteProgramOf<System::kWindows>, nullptr},
    {"--web", "a web page that plays the show in any browser", "a web page", &Options::web,
     [](const Options& o) { return WebName(o.output); }, 0666, true, false, "", nullptr, &WritePage,
     nullptr},
    {"--video", "a video of the show (H.264 and AAC, 640x480)", "a video", &Options::video,
     [](const Options& o) { return VideoName(o.output); }, 0666, true, false, "", nullptr,
     &WriteVideoOf, nullptr},
    {"--files", "the show's files instead", "the show's files", &Options::files, &FramesName, 0666,
     false, true, kFromVideo, nullptr, &WriteFrames, &FramesReport},
    {"--files", "", "the show's files", &Options::files, &MusicName, 0666, false, true, kFromVideo,
     nullptr, &WriteMusic, &MusicReport},
}};

}  // namespace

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
    if (output.report != nullptr) return output.report(show, name);
    return name + ", " + std::string(output.what) + ": " + ShowLength(show);
}

}  // namespace makeshow
