// make-show: turns a video into a Starshow show (frames.txt and music.mp3), and optionally
// builds the program with it. Run through tools/make-show, which builds this first.
#include <errno.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "exit_cleanup.h"
#include "fault.h"
#include "frame_text.h"
#include "media_probe.h"
#include "music_track.h"
#include "options.h"
#include "pending_file.h"
#include "picture_fit.h"
#include "progress_bar.h"
#include "shape_frame.h"
#include "show_format.h"
#include "show_length.h"
#include "subprocess.h"
#include "video_frames.h"

namespace fs = std::filesystem;
using namespace makeshow;
using namespace show_format;

namespace {

// The repository the tool belongs to: where the show is built.
const fs::path kProjectDir = MAKE_SHOW_PROJECT_DIR;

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
    const std::string preset = o.windows ? "windows-x86" : "linux";
    BuildCommands commands;
    if (!o.build_dir.empty()) {
        commands.folder = fs::absolute(o.build_dir);
    } else {
        std::string name = fs::absolute(o.outdir).lexically_normal().filename().string();
        if (name.empty()) name = fs::absolute(o.outdir).lexically_normal().parent_path().filename();
        commands.folder = kProjectDir / "build" / (o.windows ? name + "-windows-x86" : name);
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
    commands.program = commands.folder / (o.windows ? "starshow.exe" : "starshow");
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

int Convert(const Options& o) {
    const MediaInfo media = Probe(o.input);
    double length = 0;
    const Segment segment = ChooseSegment(o, media, length);

    OutputFolder folder(o.outdir);
    PendingFile music(o.outdir, "music.mp3");
    PendingFile frames_file(o.outdir, "frames.txt");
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
        std::cerr << "make-show: " << o.input << " has no sound: the music is "
                  << FormatTime(length) << " of silence, the video's length\n";
    }
    const int64_t samples = WriteMusic(request, music.fd(), progress);
    const int64_t count = FrameCountForSamples(samples);
    if (count == 0) throw Fault(o.input + ": too short for a single frame");

    const PictureBox box =
        FitPicture(media.width, media.height, media.sample_aspect, media.rotation);
    if (o.shading == Shading::kShapes) {
        // Each frame is drawn and written as it comes: memory stays flat however long the video.
        ShapeFrames shapes(box, o.invert, o.charset);
        StreamVideoFrames(
            o.input, segment, box.columns * kShapeCellWidth, box.rows * kShapeCellHeight,
            static_cast<long>(count), progress,
            [&](const GrayFrame& picture) { frames_file.Write(shapes.Next(picture)); });
    } else {
        // Thresholds are chosen per scene, so these styles need every frame first.
        const std::vector<GrayFrame> frames =
            ReadVideoFrames(o.input, segment, box, static_cast<long>(count), progress);
        const CellStyle style{o.lit, o.dark, o.invert};
        RenderFrames(frames, box, o.shading, style,
                     [&](const std::string& text) { frames_file.Write(text); });
    }
    progress.Finish();

    frames_file.Commit();
    music.Commit();
    folder.Keep();

    const fs::path frames_path = fs::absolute(frames_file.path()).lexically_normal();
    const fs::path music_path = fs::absolute(music.path()).lexically_normal();
    const double seconds = double(samples) / kSampleRate;
    std::cout << "make-show: " << count << " frames (" << FormatTime(count * kFrameSeconds)
              << ") in " << frames_file.path() << "\n"
              << "make-show: " << FormatTime(seconds) << " of music (\"" << request.title
              << "\", MP3 192 kbit/s) in " << music.path() << "\n";
    const BuildCommands commands = BuildCommandsFor(o, frames_path, music_path);
    std::cout << "Build the show, from " << kProjectDir.string() << ":\n"
              << "  " << CommandLine(commands.configure) << "\n"
              << "  " << CommandLine(commands.build) << "\n"
              << std::flush;

    if (o.build) {
        RunBuildStep(commands.configure);
        RunBuildStep(commands.build);
        std::cout << "make-show: built " << commands.program.string() << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.options.help) {
        std::cout << kUsage;
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "make-show: " << parsed.error << " (see make-show --help)\n";
        return 2;
    }
    InstallExitCleanup();
    try {
        return Convert(parsed.options);
    } catch (const std::exception& e) {
        std::cerr << "make-show: " << e.what() << "\n";
        return 1;
    }
}
