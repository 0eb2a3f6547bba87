// starshow-make (make-show in the source tree): turns a video into a Starshow show and writes it
// as a program, a copy of a player with the show in it, as a web page or as a video; or writes
// the show's files for a build of the program, and optionally builds it. A show's program can
// stand in for the video: its show is read back as it is. tools/make-show builds this and the
// players first.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "asset_rules.h"
#include "draw_show.h"
#include "fault.h"
#include "leftovers.h"
#include "options.h"
#include "outputs.h"
#include "pending_file.h"
#include "program_writer.h"
#include "show_build.h"
#include "show_format.h"
#include "tool_name.h"
#include "whole_file.h"

namespace fs = std::filesystem;
using namespace makeshow;

namespace {

// The repository the tool belongs to: where the show is built (none for the installed tool).
const fs::path kProjectDir = MAKE_SHOW_PROJECT_DIR;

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

// Every output asked for, from one show drawn from a video, read out of a program or given as
// its files; each replaces its file only once every one is whole.
int WriteOutputs(const Options& o) {
    struct Asked {
        const Output* output;
        std::string name;
    };
    std::vector<Asked> asked;
    for (const Output& output : Outputs()) {
        if (o.*output.asked) asked.push_back({&output, output.name(o)});
    }
    for (const Asked& a : asked) {
        if (a.output->check != nullptr) a.output->check(o, a.name);
    }
    const bool from_files = o.input.empty();
    const bool from_program = !from_files && LooksLikeProgram(o.input);
    if (from_program) {
        for (const Asked& a : asked) {
            if (!a.output->video_only.empty()) {
                throw Fault(o.input + ": a program; " + std::string(a.output->video_only));
            }
        }
    }
    MediaInfo media;
    if (from_files) {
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

    // Every output's file is in one folder: OUT's, or OUT itself for the show's files.
    const fs::path first(asked.front().name);
    const fs::path folder_path = first.has_parent_path() ? first.parent_path() : ".";
    OutputFolder folder(folder_path.string());
    auto pending = [&](const std::string& path, mode_t mode) {
        return std::make_unique<PendingFile>((folder_path / fs::path(path).filename()).string(),
                                             mode);
    };
    std::vector<std::unique_ptr<PendingFile>> outs;
    for (const Asked& a : asked) outs.push_back(pending(a.name, a.output->mode));

    MadeShow show;
    show.files = {o.frames, o.music, ""};
    // A show drawn from a video, or read out of a program, goes into files beside the outputs,
    // removed once they are written.
    std::unique_ptr<PendingFile> frames_file, music_file, colours_file;
    if (!from_files) {
        const std::string name = fs::path(o.output).filename().string();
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
        show.files = {frames_file->temp_path(), music_file->temp_path(),
                      coloured ? colours_file->temp_path() : ""};
    }
    if (from_files || from_program) {
        show.frame_count =
            static_cast<int64_t>(WholeFileSize(show.files.frames) / show_format::kFrameBytes);
    }
    for (size_t i = 0; i < asked.size(); ++i) asked[i].output->write(show, o, *outs[i]);
    for (auto& out : outs) out->Commit();
    folder.Keep();
    for (const Asked& a : asked) {
        std::cout << tool_name << ": " << ReportLine(*a.output, show, a.name) << "\n";
    }
    if (o.files) BuildFromShowFiles(o, kProjectDir);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 0 && fs::path(argv[0]).filename() == "starshow-make") tool_name = "starshow-make";
    const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.options.help) {
        std::cout << Usage();
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << tool_name << ": " << parsed.error << " (see " << tool_name << " --help)\n";
        return 2;
    }
    CatchStopSignals();
    try {
        Options o = parsed.options;
        if (o.build && kProjectDir.empty()) {
            throw Fault("--build builds from the source tree: run its tools/make-show there");
        }
        // The players are the ones installed beside the tool unless the command line names them.
        if (o.for_linux) {
            o.linux_player = PlayerPath(o.linux_player, MAKE_SHOW_LINUX_PLAYER, System::kLinux);
        }
        if (o.for_windows) {
            o.windows_player =
                PlayerPath(o.windows_player, MAKE_SHOW_WINDOWS_PLAYER, System::kWindows);
        }
        return WriteOutputs(o);
    } catch (const std::exception& e) {
        std::cerr << tool_name << ": " << e.what() << "\n";
        return 1;
    }
}
