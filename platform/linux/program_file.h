#pragma once
// The program's own file, where its show's media lie in sections the loader never maps: mapped
// read-only once, for the whole run, as a loaded image would be.

#include <span>
#include <string>
#include <vector>

#include "elf_sections.h"

struct ProgramFile {
    std::string path;                      // the file, as the user would name it
    std::span<const unsigned char> bytes;  // empty when it cannot be read
    std::vector<program_media::FileSection> sections;
    std::string fault;  // why the show cannot be read from it, in a few words ("" when it can)
};

// Found through the path the system was asked to run (AT_EXECFN; for a program started through
// the dynamic loader, "ld.so PROGRAM", the C library puts PROGRAM there), else /proc/self/exe.
const ProgramFile& TheProgramFile();
