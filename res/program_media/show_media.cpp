/*
 * Pulls the show's frames, music and colours out of a whole program file held in memory. The
 * file's first four bytes decide the path: ELF sections are matched by a name built from the media
 * table, and otherwise PE resources are matched by type and number. What comes back are views, so
 * the caller must keep the program's bytes alive for the ELF case and the returned object for the
 * PE case. A medium that is not found is no error and leaves its field at its default.
 */
#include "show_media.h"

#include <span>

#include "elf_sections.h"
#include "media_table.h"
#include "show_format.h"

namespace program_media {
namespace {

// Both names must match whole: a type given as text with number 0, and a name given as a number
// with no text.
bool Is(const Resource& r, const media_table::Medium& medium) {
    return r.type == ResourceName{medium.type, 0} &&
           r.name == ResourceName{"", static_cast<std::uint16_t>(medium.id)};
}

}  // namespace

ShowMedia ReadShowMedia(const std::string& program) {
    ShowMedia media;
    if (program.starts_with("\x7f"
                            "ELF")) {
        const std::span<const unsigned char> file(
            reinterpret_cast<const unsigned char*>(program.data()), program.size());
        if (const std::string fault = ElfSectionsFault(file); !fault.empty()) {
            throw ImageFault(fault);
        }
        const std::string frames =
            MediaSectionName(media_table::kFrames.type, media_table::kFrames.id);
        const std::string music =
            MediaSectionName(media_table::kMusic.type, media_table::kMusic.id);
        const std::string colours =
            MediaSectionName(media_table::kColours.type, media_table::kColours.id);
        for (const FileSection& s : ElfSections(file)) {
            const std::string_view section = std::string_view(program).substr(s.offset, s.size);
            if (s.name == frames) media.frames = section;
            if (s.name == music) media.music = section;
            if (s.name == colours) media.colours = section;
        }
        return media;
    }
    // The resources are stored in the result before any view is taken, since the views point into
    // their data strings. Copying the result would leave the copy's views on the original's
    // strings.
    media.resources = ReadResources(program);
    for (const Resource& r : media.resources) {
        if (Is(r, media_table::kFrames)) media.frames = r.data;
        if (Is(r, media_table::kMusic)) media.music = r.data;
        if (Is(r, media_table::kColours)) media.colours = r.data;
    }
    return media;
}

std::string ColoursFault(std::uint64_t colour_bytes, std::uint64_t frame_bytes) {
    using namespace show_format;
    if (ColoursFitFrames(colour_bytes, frame_bytes)) return "";
    // Division drops a partial frame: 5,000 bytes of frames count as 2, which need 14,400 bytes of
    // colours.
    const std::uint64_t frames = frame_bytes / kFrameBytes;
    return "its colours do not fit its frames (" + std::to_string(colour_bytes) +
           " bytes of colours for " + std::to_string(frames) + " frames, not " +
           std::to_string(frames * kFrameColourBytes) + ")";
}

}  // namespace program_media
