/*
 * Puts together the two cmake commands, configure and then build, that turn the frames and music
 * files into a program, prints them, and runs them only when asked to. The same argument vectors
 * serve both uses: quoting is applied to the printed text, while the child process gets the plain
 * words. A step with a non-zero status throws, so the build never follows a failed configure.
 */
#include "show_build.h"

#include <iostream>
#include <string>
#include <vector>

#include "fault.h"
#include "outputs.h"
#include "subprocess.h"
#include "tool_name.h"

namespace makeshow {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& word) {
    if (word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                               "_-./=:+,@%") == std::string::npos) {
        return word;
    }
    // Within single quotes a quote cannot be escaped, so it is closed, escaped and reopened: it's
    // becomes 'it'\''s'.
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

BuildCommands BuildCommandsFor(const Options& o, const fs::path& project_dir,
                               const fs::path& frames, const fs::path& music) {
    const std::string preset = o.windows_build ? "windows-x86" : "linux";
    BuildCommands commands;
    if (!o.build_dir.empty()) {
        commands.folder = fs::absolute(o.build_dir);
    } else {
        std::string name = fs::absolute(o.output).lexically_normal().filename().string();
        // A path that ends in a slash has no file name, so its last folder names the build:
        // out/show/ gives show.
        if (name.empty()) name = fs::absolute(o.output).lexically_normal().parent_path().filename();
        commands.folder = project_dir / "build" / (o.windows_build ? name + "-windows-x86" : name);
    }
    // A folder inside the project is written relative to it, since the commands run from there;
    // one outside keeps its own path.
    const fs::path shown = commands.folder.lexically_relative(project_dir);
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
    commands.program = commands.folder / (o.windows_build ? "starshow.exe" : "starshow");
    return commands;
}

void RunBuildStep(const std::vector<std::string>& argv, const fs::path& project_dir) {
    ChildStreams streams;
    streams.inherit_output = true;
    streams.working_directory = project_dir.string();
    Subprocess step(argv, streams);
    const int status = step.Wait();
    if (status != 0) {
        throw Fault("the build failed: " + CommandLine(argv) + " ended with status " +
                    std::to_string(status));
    }
}

}  // namespace

void BuildFromShowFiles(const Options& o, const fs::path& project_dir) {
    // Both paths are made absolute because cmake runs in the project folder, where a path relative
    // to the caller's folder would point elsewhere.
    const fs::path frames_path = fs::absolute(FramesName(o)).lexically_normal();
    const fs::path music_path = fs::absolute(MusicName(o)).lexically_normal();
    const BuildCommands commands = BuildCommandsFor(o, project_dir, frames_path, music_path);
    // Flushed so that the commands appear ahead of what cmake writes to the same output.
    std::cout << "Build the show, from "
              << (project_dir.empty() ? "Starshow's source tree" : project_dir.string()) << ":\n"
              << "  " << CommandLine(commands.configure) << "\n"
              << "  " << CommandLine(commands.build) << "\n"
              << std::flush;
    if (o.build) {
        RunBuildStep(commands.configure, project_dir);
        RunBuildStep(commands.build, project_dir);
        std::cout << tool_name << ": built " << commands.program.string() << "\n";
    }
}

}  // namespace makeshow
