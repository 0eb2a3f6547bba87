// starshow-make (make-show in the source tree): turns a video into a Starshow show and writes it
// as a program, a copy of a player with the show in it, as a web page or as a video; or writes
// the show's files for a build of the program, and optionally builds it. A show's program can
// stand in for the video: its show is read back as it is. tools/make-show builds this and the
// players first.
#include <errno.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "asset_rules.h"
#include "cell_colours.h"
#include "fault.h"
#include "frame_text.h"
#include "leftovers.h"
#include "media_probe.h"
#include "music_track.h"
#include "options.h"
#include "pending_file.h"
#include "picture_fit.h"
#include "program_writer.h"
#include "progress_bar.h"
#include "shape_frame.h"
#include "show_format.h"
#include "show_length.h"
#include "subprocess.h"
#include "video_frames.h"
#include "video_writer.h"
#include "web_page.h"

namespace fs = std::filesystem;
using namespace makeshow;
using namespace show_format;

namespace {

// The repository the tool belongs to: where the show is built (none for the installed tool).
const fs::path kProjectDir = MAKE_SHOW_PROJECT_DIR;

// As the user called it: starshow-make where installed, make-show in the source tree.
const char* tool_name = "make-show";
const char* ToolName() {
    return tool_name;
}

MediaInfo Probe(const std::string& input) {
    struct stat info;
    if (stat(input.c_str(), &info) != 0) throw Fault(input + ": " + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) throw Fault(input + ": a folder, not a video");
    std::string flat, error;
    const int status = RunAndCapture(
        {"ffprobe", "-v", "error", "-show_entries", ProbeEntries(), "-of", "flat", InputUrl(input)},
        flat, error);
    if (status != 0) {
        throw Fault(input + ": ffmpeg cannot read it" + (error.empty() ? "" : " (" + error + ")"));
    }
    MediaInfo media = ParseProbe(flat);
    if (!media.has_video) throw Fault(input + ": ffmpeg finds no video in it");
    if (!(media.duration > 0)) throw Fault(input + ": ffmpeg cannot tell its length");
    return media;
}

// The part to convert, checked against the input's length and the show's limit.
Segment ChooseSegment(const Options& o, const MediaInfo& media, double& length) {
    Segment segment;
    segment.start = o.start.value_or(0);
    if (segment.start >= media.duration) {
        throw Fault(o.input + ": --start " + FormatTime(segment.start) + " is past its end (" +
                    FormatTime(media.duration) + ")");
    }
    const double end = std::min(o.end.value_or(media.duration), media.duration);
    length = end - segment.start;
    if (o.end) segment.length = length;
    if (length > kLongestShow) {
        throw Fault(o.input + ": longer than one hour (" + FormatTime(length) +
                    "); choose at most an hour of it with --start and --end");
    }
    return segment;
}

std::string Quoted(const std::string& word) {
    if (word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                               "_-./=:+,@%") == std::string::npos) {
        return word;
    }
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string CommandLine(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& word : argv) {
        if (!line.empty()) line += ' ';
        line += Quoted(word);
    }
    return line;
}

struct BuildCommands {
    fs::path folder;
    std::vector<std::string> configure;
    std::vector<std::string> build;
    fs::path program;
};

BuildCommands BuildCommandsFor(const Options& o, const fs::path& frames, const fs::path& music) {
    const std::string preset = o.for_windows ? "windows-x86" : "linux";
    BuildCommands commands;
    if (!o.build_dir.empty()) {
        commands.folder = fs::absolute(o.build_dir);
    } else {
        std::string name = fs::absolute(o.output).lexically_normal().filename().string();
        if (name.empty()) name = fs::absolute(o.output).lexically_normal().parent_path().filename();
        commands.folder = kProjectDir / "build" / (o.for_windows ? name + "-windows-x86" : name);
    }
    const fs::path shown = commands.folder.lexically_relative(kProjectDir);
    const std::string folder =
        !shown.empty() && *shown.begin() != ".." ? shown.string() : commands.folder.string();
    commands.configure = {"cmake",
                          "--preset",
                          preset,
                          "-B",
                          folder,
                          "-DBUILD_TESTING=OFF",
                          "-DSTARSHOW_FRAMES=" + frames.string(),
                          "-DSTARSHOW_MUSIC=" + music.string()};
    commands.build = {"cmake", "--build", folder, "--target", "starshow", "--parallel"};
    commands.program = commands.folder / (o.for_windows ? "starshow.exe" : "starshow");
    return commands;
}

void RunBuildStep(const std::vector<std::string>& argv) {
    ChildStreams streams;
    streams.inherit_output = true;
    streams.working_directory = kProjectDir.string();
    Subprocess step(argv, streams);
    const int status = step.Wait();
    if (status != 0) {
        throw Fault("the build failed: " + CommandLine(argv) + " ended with status " +
                    std::to_string(status));
    }
}

// The show drawn from the video into `frames_file` and `music`.
struct MadeShow {
    int64_t frame_count = 0;
    double music_seconds = 0;
    std::string title;
};

// With --colour, the cells' colours go into `colours_file`.
MadeShow DrawShow(const Options& o, const MediaInfo& media, PendingFile& frames_file,
                  PendingFile& music, PendingFile* colours_file = nullptr) {
    double length = 0;
    const Segment segment = ChooseSegment(o, media, length);
    ProgressBar progress;

    MusicRequest request;
    request.input = o.input;
    request.segment = segment;
    request.has_sound = media.has_audio;
    request.silence_length = length;
    request.expected_length = length;
    request.title = media.title.empty() ? fs::path(o.input).stem().string() : media.title;
    request.artist = media.artist;
    if (!media.has_audio) {
        std::cerr << ToolName() << ": " << o.input << " has no sound: the music is "
                  << FormatTime(length) << " of silence, the video's length\n";
    }
    const int64_t samples = WriteMusic(request, music.fd(), progress);
    const int64_t count = FrameCountForSamples(samples);
    if (count == 0) throw Fault(o.input + ": too short for a single frame");

    const PictureBox box =
        FitPicture(media.width, media.height, media.sample_aspect, media.rotation);
    auto write = [&](const std::string& text, const ColourCells& cells) {
        frames_file.Write(text);
        if (colours_file != nullptr) colours_file->Write(FrameColours(cells, box, text));
    };
    if (o.shading == Shading::kShapes) {
        // Each frame is drawn and written as it comes: memory stays flat however long the video.
        ShapeFrames shapes(box, o.invert, o.charset);
        StreamVideoFrames(
            o.input, segment, box.columns * kShapeCellWidth, box.rows * kShapeCellHeight,
            static_cast<long>(count), progress,
            [&](const GrayFrame& picture, const ColourCells& cells) {
                write(shapes.Next(picture), cells);
            },
            colours_file != nullptr ? &box : nullptr);
    } else {
        // Thresholds are chosen per scene, so these styles need every frame first.
        std::vector<ColourCells> colours;
        const std::vector<GrayFrame> frames =
            ReadVideoFrames(o.input, segment, box, static_cast<long>(count), progress,
                            colours_file != nullptr ? &colours : nullptr);
        const CellStyle style{o.lit, o.dark, o.invert};
        size_t next = 0;
        RenderFrames(frames, box, o.shading, style, [&](const std::string& text) {
            write(text, colours.empty() ? ColourCells{} : colours[next++]);
        });
    }
    progress.Finish();
    return {count, double(samples) / kSampleRate, request.title};
}

// The show's files in a folder, for a build of the program (and the build itself, if asked).
int WriteShowFiles(const Options& o) {
    if (o.build && kProjectDir.empty()) {
        throw Fault("--build builds from the source tree: run its tools/make-show there");
    }
    if (LooksLikeProgram(o.input)) {
        throw Fault(o.input + ": a program; --files and --build make a show from a video");
    }
    const MediaInfo media = Probe(o.input);
    OutputFolder folder(o.output);
    PendingFile music(o.output, "music.mp3");
    PendingFile frames_file(o.output, "frames.txt");
    const MadeShow show = DrawShow(o, media, frames_file, music);
    frames_file.Commit();
    music.Commit();
    folder.Keep();

    const fs::path frames_path = fs::absolute(frames_file.path()).lexically_normal();
    const fs::path music_path = fs::absolute(music.path()).lexically_normal();
    std::cout << ToolName() << ": " << show.frame_count << " frames ("
              << FormatTime(show.frame_count * kFrameSeconds) << ") in " << frames_file.path()
              << "\n"
              << ToolName() << ": " << FormatTime(show.music_seconds) << " of music (\""
              << show.title << "\", MP3 192 kbit/s) in " << music.path() << "\n";
    const BuildCommands commands = BuildCommandsFor(o, frames_path, music_path);
    std::cout << "Build the show, from "
              << (kProjectDir.empty() ? "Starshow's source tree" : kProjectDir.string()) << ":\n"
              << "  " << CommandLine(commands.configure) << "\n"
              << "  " << CommandLine(commands.build) << "\n"
              << std::flush;

    if (o.build) {
        RunBuildStep(commands.configure);
        RunBuildStep(commands.build);
        std::cout << ToolName() << ": built " << commands.program.string() << "\n";
    }
    return 0;
}

// A player named on the command line, or else the one installed at `beside` from the tool.
std::string PlayerPath(const std::string& given, const char* beside, System system) {
    if (!given.empty()) return given;
    const std::string option = system == System::kLinux ? "--linux-player" : "--windows-player";
    if (*beside == '\0') {
        throw Fault(std::string("no ") + SystemName(system) + " player here: name one with " +
                    option);
    }
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw Fault("cannot find the installed players (" + ec.message() + ")");
    return (self.parent_path() / beside).lexically_normal().string();
}

// A frames text and a music track that the player can show, or a Fault naming the file.
void CheckShowFiles(const std::string& frames, const std::string& music) {
    const std::string frames_bytes = ReadWholeFile(frames);
    if (const auto fault = CheckFramesText(frames_bytes)) {
        throw Fault(frames + ": not a show's frames text (" + fault->what + " at byte " +
                    std::to_string(fault->offset) + ")");
    }
    if (const auto fault = CheckMp3Stream(ReadWholeFile(music))) {
        throw Fault(music + ": not an MP3 track (" + fault->what + " at byte " +
                    std::to_string(fault->offset) + ")");
    }
}

// Every output asked for, from one show: the programs (copies of the players with the show in
// them), the web page and the video, each replacing its file only once it is whole.
int WriteOutputs(const Options& o) {
    struct Program {
        System system;
        std::string player_path;
        std::string player;
        fs::path path;
    };
    std::vector<Program> programs;
    if (o.for_linux) {
        programs.push_back({System::kLinux,
                            PlayerPath(o.linux_player, MAKE_SHOW_LINUX_PLAYER, System::kLinux), "",
                            LinuxName(o)});
    }
    if (o.for_windows) {
        programs.push_back(
            {System::kWindows,
             PlayerPath(o.windows_player, MAKE_SHOW_WINDOWS_PLAYER, System::kWindows), "",
             WindowsName(o.output)});
    }
    for (Program& p : programs) p.player = LoadPlayer(p.system, p.player_path);
    const bool from_files = o.input.empty();
    const bool from_program = !from_files && LooksLikeProgram(o.input);
    MediaInfo media;
    if (from_files) {
        // A show too big for the program is refused before its files are read.
        for (const Program& p : programs) {
            CheckProgramFits(p.system, p.player, {o.frames, o.music, ""}, p.path.string());
        }
        CheckShowFiles(o.frames, o.music);
    } else if (!from_program) {
        media = Probe(o.input);
    } else if (o.start || o.end) {
        throw Fault(o.input +
                    ": a program's show is taken whole; --start and --end choose a part "
                    "of a video");
    } else if (o.colour) {
        throw Fault(o.input +
                    ": a program's show is taken whole, in its own colours or none; "
                    "--colour draws a video's");
    }

    // Every output's name is OUT's, in OUT's folder.
    const fs::path out_path(o.output);
    const fs::path folder_path = out_path.has_parent_path() ? out_path.parent_path() : ".";
    OutputFolder folder(folder_path.string());
    auto pending = [&](const std::string& path, mode_t mode) {
        return std::make_unique<PendingFile>(folder_path.string(),
                                             fs::path(path).filename().string(), mode);
    };
    std::vector<std::unique_ptr<PendingFile>> outs;
    for (const Program& p : programs) outs.push_back(pending(p.path.string(), 0777));
    std::unique_ptr<PendingFile> page = o.web ? pending(WebName(o.output), 0666) : nullptr;
    std::unique_ptr<PendingFile> video = o.video ? pending(VideoName(o.output), 0666) : nullptr;

    ShowFiles files{o.frames, o.music, ""};
    MadeShow show;
    // A show drawn from a video, or read out of a program, goes into files beside the outputs,
    // removed once they are written.
    std::unique_ptr<PendingFile> frames_file, music_file, colours_file;
    if (!from_files) {
        const std::string name = out_path.filename().string();
        frames_file = pending(name + ".frames", 0666);
        music_file = pending(name + ".music", 0666);
        colours_file = pending(name + ".colours", 0666);
        bool coloured = o.colour;
        if (from_program) {
            coloured = ReadProgramShow(o.input, *frames_file, *music_file, *colours_file);
        } else {
            show = DrawShow(o, media, *frames_file, *music_file,
                            o.colour ? colours_file.get() : nullptr);
        }
        files = {frames_file->temp_path(), music_file->temp_path(),
                 coloured ? colours_file->temp_path() : ""};
    }
    if (from_files || from_program) {
        show.frame_count = static_cast<int64_t>(fs::file_size(files.frames) / kFrameBytes);
    }
    for (size_t i = 0; i < programs.size(); ++i) {
        const Program& p = programs[i];
        WriteProgram(p.system, p.player_path, p.player, files, *outs[i]);
    }
    if (page) {
        WriteWebPage(files.frames, files.music, fs::path(page->path()).stem().string(), *page,
                     files.colours);
        outs.push_back(std::move(page));
    }
    if (video) {
        WriteVideo(files.frames, files.music, o.scale, video->temp_path(), files.colours);
        outs.push_back(std::move(video));
    }
    for (auto& out : outs) out->Commit();
    folder.Keep();
    const std::string length = std::to_string(show.frame_count) + " frames (" +
                               FormatTime(show.frame_count * kFrameSeconds) + ")";
    for (const Program& p : programs) {
        std::cout << ToolName() << ": " << p.path.string() << ", a " << SystemName(p.system)
                  << " program: " << length << "\n";
    }
    if (o.web)
        std::cout << ToolName() << ": " << WebName(o.output) << ", a web page: " << length << "\n";
    if (o.video)
        std::cout << ToolName() << ": " << VideoName(o.output) << ", a video: " << length << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 0 && fs::path(argv[0]).filename() == "starshow-make") tool_name = "starshow-make";
    const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.options.help) {
        std::cout << kUsage;
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << ToolName() << ": " << parsed.error << " (see " << ToolName() << " --help)\n";
        return 2;
    }
    CatchStopSignals();
    try {
        return parsed.options.files ? WriteShowFiles(parsed.options) : WriteOutputs(parsed.options);
    } catch (const std::exception& e) {
        std::cerr << ToolName() << ": " << e.what() << "\n";
        return 1;
    }
}
