// The program's start on Linux, before main and before anything touches the terminal: --help
// and --version are answered as command-line programs answer them, and a program that cannot
// read its show from its own file, or whose colours do not fit its frames, says so in one line
// instead of playing an empty or a garbled one. Every other argument is left alone, for the show
// ignores them. The show's sections are the media table's; the build gives the version
// (STARSHOW_VERSION).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "elf_sections.h"
#include "media_table.h"
#include "program_file.h"
#include "show_media.h"

namespace {

constexpr char kUsage[] =
    "Usage: starshow [--help | --version]\n"
    "Plays the show: an animation in text characters, with its music, in this terminal.\n"
    "Any other arguments are ignored. The manual page tells more: man 6 starshow\n";

void Answer(const char* text) {
    errno = 0;
    std::fputs(text, stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) std::exit(0);
    std::fprintf(stderr, "starshow: standard output: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    std::exit(1);
}

// What is wrong with the show in the program's file, or "".
std::string ShowFault(const ProgramFile& file) {
    if (!file.fault.empty()) return file.fault;
    auto find = [&](const media_table::Medium& medium) {
        const std::string wanted = program_media::MediaSectionName(medium.type, medium.id);
        return std::find_if(file.sections.begin(), file.sections.end(),
                            [&](const program_media::FileSection& s) { return s.name == wanted; });
    };
    for (const media_table::Medium& medium : media_table::kAll) {
        if (medium.needed && find(medium) == file.sections.end()) {
            return std::string("its show is missing (no section ") +
                   program_media::MediaSectionName(medium.type, medium.id) + ": was it stripped?)";
        }
    }
    const auto colours = find(media_table::kColours);
    if (colours == file.sections.end()) return "";
    return program_media::ColoursFault(colours->size, find(media_table::kFrames)->size);
}

void Start(int argc, char** argv, char** /*envp*/) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) Answer(kUsage);
        if (std::strcmp(argv[i], "--version") == 0) Answer("starshow " STARSHOW_VERSION "\n");
    }
    const ProgramFile& file = TheProgramFile();
    if (const std::string fault = ShowFault(file); !fault.empty()) {
        std::fprintf(stderr, "starshow: %s: %s\n", file.path.c_str(), fault.c_str());
        std::exit(1);
    }
}

// Run by the C library's start-up with the program's arguments, as main is.
[[gnu::used, gnu::section(".init_array")]] void (*start)(int, char**, char**) = Start;

}  // namespace
