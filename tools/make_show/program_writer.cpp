/*
 * Puts a show's frames, music and optional colours into a copy of a player program, and reads them
 * back out of a finished one. A player is first loaded and checked for the frames and music it
 * must already have, since writing replaces those entries. Linux programs are then written by
 * running objcopy on the player's path, Windows programs from the player's bytes through a sink
 * over the pending file. Reading back checks the whole show before writing any of it. Committing
 * the output files is left to the caller.
 */
#include "program_writer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <tuple>

#include "asset_rules.h"
#include "elf_sections.h"
#include "fault.h"
#include "media_table.h"
#include "pe_resources.h"
#include "show_media.h"
#include "subprocess.h"
#include "whole_file.h"

namespace makeshow {

using namespace program_media;

namespace {

// The show's media in every program, as the media table has them: named resource types.
const ResourceName kFramesType{media_table::kFrames.type, 0},
    kFramesName{"", std::uint16_t(media_table::kFrames.id)};
const ResourceName kMusicType{media_table::kMusic.type, 0},
    kMusicName{"", std::uint16_t(media_table::kMusic.id)};
const ResourceName kColoursType{media_table::kColours.type, 0},
    kColoursName{"", std::uint16_t(media_table::kColours.id)};

std::string LinuxSection(const ResourceName& type, const ResourceName& name) {
    return MediaSectionName(type.text, name.id);
}

bool IsMedia(const Resource& r, const ResourceName& type, const ResourceName& name) {
    return r.type == type && r.name == name;
}

[[noreturn]] void NotAPlayer(System system, const std::string& path, const std::string& why = "") {
    throw Fault(path + ": not a Starshow player for " + SystemName(system) +
                (why.empty() ? "" : " (" + why + ")"));
}

// Points the resource at a file and drops the bytes it held. Only the size is taken now, so the
// file must stay in place and unchanged until the program is written.
void TakeFile(Resource& r, const std::string& file) {
    r.file_size = WholeFileSize(file);
    r.file = file;
    r.data.clear();
}

// The player's resources with the show's files in place of its own media, read only as the
// program is written. The colours, which a player lacks, join them in the frames' language.
std::vector<Resource> ShowResources(const std::string& player, const ShowFiles& show) {
    std::vector<Resource> resources = ReadResources(player);
    // Removes any colours already there, so that a show without colours does not inherit them and
    // a show with colours does not end up with two sets.
    std::erase_if(resources,
                  [](const Resource& r) { return IsMedia(r, kColoursType, kColoursName); });
    // Collected apart, because growing `resources` inside the loop would invalidate the reference
    // `r`.
    std::vector<Resource> added;
    for (Resource& r : resources) {
        if (IsMedia(r, kMusicType, kMusicName)) TakeFile(r, show.music);
        if (!IsMedia(r, kFramesType, kFramesName)) continue;
        TakeFile(r, show.frames);
        if (show.colours.empty()) continue;
        // One colours entry is made for each frames entry, so frames present in two languages get
        // colours in both.
        added.push_back({kColoursType, kColoursName, r.language, r.code_page, {}, {}, 0});
        TakeFile(added.back(), show.colours);
    }
    resources.insert(resources.end(), added.begin(), added.end());
    return resources;
}

// The program being written, as the image writer sees it.
class ProgramSink : public ImageSink {
  public:
    explicit ProgramSink(PendingFile& out) : out_(out) {}
    void Write(std::string_view bytes) override { out_.Write(bytes); }
    void WriteAt(std::uint64_t offset, std::string_view bytes) override {
        out_.WriteAt(offset, bytes);
    }

  private:
    // Borrowed: the pending file must outlive the sink, and committing it is not the sink's job.
    PendingFile& out_;
};

}  // namespace

const char* SystemName(System system) {
    return system == System::kLinux ? "Linux" : "Windows";
}

std::string LoadPlayer(System system, const std::string& path) {
    std::string bytes = ReadWholeFile(path);
    if (system == System::kLinux) {
        const std::vector<FileSection> sections =
            ElfSections({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
        // These are the sections WriteProgram later asks objcopy to update, and objcopy can update
        // only a section that exists. Checking here gives an error that names the player instead.
        for (const std::string& wanted :
             {LinuxSection(kFramesType, kFramesName), LinuxSection(kMusicType, kMusicName)}) {
            if (std::none_of(sections.begin(), sections.end(),
                             [&](const FileSection& s) { return s.name == wanted; })) {
                NotAPlayer(system, path);
            }
        }
        return bytes;
    }
    std::vector<Resource> resources;
    try {
        resources = ReadResources(bytes);
    } catch (const ImageFault& e) {
        // The reader's message becomes the reason in brackets, behind the player's path.
        NotAPlayer(system, path, e.what());
    }
    // A readable image is not enough: without entries for both frames and music, ShowResources
    // would have nothing to replace and the show would be left out.
    for (const auto& media : {std::pair{kFramesType, kFramesName}, {kMusicType, kMusicName}}) {
        if (std::none_of(resources.begin(), resources.end(), [&](const Resource& r) {
                return IsMedia(r, media.first, media.second);
            })) {
            NotAPlayer(system, path);
        }
    }
    return bytes;
}

void WriteProgram(System system, const std::string& player_path, const std::string& player,
                  const ShowFiles& show, PendingFile& out) {
    if (system == System::kLinux) {
        // objcopy writes a file of its own, beside the program and removed like it.
        PendingFile copy(out.path());
        const std::string colours = LinuxSection(kColoursType, kColoursName);
        std::vector<std::string> argv = {"objcopy",
                                         "--update-section",
                                         LinuxSection(kFramesType, kFramesName) + "=" + show.frames,
                                         "--update-section",
                                         LinuxSection(kMusicType, kMusicName) + "=" + show.music,
                                         "--remove-section",
                                         colours};
        if (!show.colours.empty()) {
            // The colours are added as a new section, after the arguments that remove any old one,
            // because a player need not have a section to update.
            argv.insert(argv.end(), {"--add-section", colours + "=" + show.colours});
        }
        argv.insert(argv.end(), {player_path, copy.temp_path()});
        std::string output, error;
        const int status = RunAndCapture(argv, output, error);
        if (status != 0) throw Fault("objcopy cannot write the program (" + error + ")");
        // objcopy writes to a path, while `out` is written through its open descriptor, so the
        // result is copied across.
        CopyWholeFile(copy.temp_path(), out);
        return;
    }
    // Done before the first write, so a program that is too large fails with nothing written to
    // `out`.
    CheckProgramFits(system, player, show, out.path());
    ProgramSink sink(out);
    WriteImage(player, ShowResources(player, show), sink);
}

void CheckProgramFits(System system, const std::string& player, const ShowFiles& show,
                      const std::string& program_path) {
    // Only Windows programs are checked here; for Linux this returns at once.
    if (system != System::kWindows) return;
    try {
        CheckImageSize(player, ShowResources(player, show));
    } catch (const std::runtime_error& e) {  // the image's fault, or a show file's (Fault)
        throw Fault(program_path + ": " + e.what());
    }
}

bool LooksLikeProgram(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, sizeof magic);
    // The literal is split because a hex escape takes every hex digit that follows, and the E of
    // ELF would become part of it. A file that is missing or too short yields too few bytes and
    // gives false.
    return (in.gcount() == 4 && std::memcmp(magic,
                                            "\x7f"
                                            "ELF",
                                            4) == 0) ||
           (in.gcount() >= 2 && std::memcmp(magic, "MZ", 2) == 0);
}

bool ReadProgramShow(const std::string& path, PendingFile& frames, PendingFile& music,
                     PendingFile& colours) {
    const std::string bytes = ReadWholeFile(path);
    // Only builds the Fault; each place that uses it does the throwing.
    auto unreadable = [&](const std::string& why) {
        return Fault(path + ": a program whose show cannot be read back (" + why + ")");
    };
    ShowMedia media;
    try {
        media = ReadShowMedia(bytes);
    } catch (const ImageFault& e) {
        throw unreadable(e.what());
    }
    // These are views, so the storage behind them must last until the final Write.
    const std::string_view frames_text = media.frames, track = media.music;
    if (frames_text.empty() || track.empty()) throw unreadable("it holds no show");
    if (const auto fault = CheckFramesText(frames_text)) {
        throw unreadable("its frames: " + fault->what);
    }
    if (const auto fault = CheckMp3Stream(track)) throw unreadable("its music: " + fault->what);
    // Without colours the `colours` file is left untouched, and the false result tells the caller
    // so.
    if (!media.colours) {
        frames.Write(frames_text);
        music.Write(track);
        return false;
    }
    // Judged from the two sizes alone, and before any output, so a mismatch leaves all three files
    // unwritten.
    if (const std::string fault = ColoursFault(media.colours->size(), frames_text.size());
        !fault.empty()) {
        throw unreadable(fault);
    }
    frames.Write(frames_text);
    music.Write(track);
    colours.Write(*media.colours);
    return true;
}

}  // namespace makeshow
