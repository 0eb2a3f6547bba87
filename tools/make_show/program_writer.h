// The programs starshow-make writes: a copy of one of the players the package ships, the show's
// frames and music in place of the player's own. The Linux program gets them in its media
// sections (objcopy), the Windows one in a rebuilt resource section; everything else of the
// player, its icon and version record too, stays as the build made it.
#pragma once

#include <string>

#include "pending_file.h"

namespace makeshow {

enum class System { kLinux, kWindows };

// "Linux" or "Windows", for messages.
const char* SystemName(System system);

// The player's bytes, once they are known to be a Starshow player for `system`. Throws Fault
// naming the file otherwise.
std::string LoadPlayer(System system, const std::string& player);

// A show's files: its frames text, its music and, for a show in colour, its colours.
struct ShowFiles {
    std::string frames;
    std::string music;
    std::string colours;  // empty: a show without colour
};

// Writes the program into `out`: the player with the show's files as its show.
void WriteProgram(System system, const std::string& player_path, const std::string& player,
                  const ShowFiles& show, PendingFile& out);

// Throws Fault naming `program_path` when the program with the show's files as its show would be
// too big for a program of the system, before they are read.
void CheckProgramFits(System system, const std::string& player, const ShowFiles& show,
                      const std::string& program_path);

// Whether the file at `path` begins as a program does (ELF or PE), to be read as one rather
// than as a video.
bool LooksLikeProgram(const std::string& path);

// Writes the show inside the program at `path`, a Linux or a Windows one, into `frames`,
// `music` and `colours`, byte for byte; returns whether it is in colour (`colours` stays empty
// otherwise). Throws Fault naming the program when its show cannot be read back.
bool ReadProgramShow(const std::string& path, PendingFile& frames, PendingFile& music,
                     PendingFile& colours);

}  // namespace makeshow
