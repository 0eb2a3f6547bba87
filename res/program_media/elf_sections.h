#pragma once
// The named sections of an ELF file of this machine's kind, read from its bytes. The show's media
// travel in sections the loader never maps (".starshow.<TYPE>.<id>", the prefix as
// res/media_table.cmake gives it), added to the program after linking and replaced in a copy of
// it by starshow-make, both with objcopy.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace program_media {

struct FileSection {
    std::string name;
    std::uint64_t offset;  // from the start of the file
    std::uint64_t size;
};

// Every section whose bytes lie within the file; nothing when it is not such an ELF file.
std::vector<FileSection> ElfSections(std::span<const unsigned char> file);

// Why the file's sections cannot be read, in a few words ("" when they can): not an ELF file of
// this machine's kind, or cut short before the end of its table of sections.
std::string ElfSectionsFault(std::span<const unsigned char> file);

// The name of the section that carries resource `id` of type `type` (upper case).
std::string MediaSectionName(const std::string& type, unsigned id);

struct MediaSectionKey {
    std::string type;
    unsigned id;
};
// The type and identifier a media section's name carries, if it is one.
std::optional<MediaSectionKey> ParseMediaSectionName(const std::string& name);

}  // namespace program_media
