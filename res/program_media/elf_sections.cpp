/*
 * Lists the sections of an ELF file held in memory, and converts between a media section's name
 * and its type and number. Each header is copied out through one bounds-checked read, so damage
 * shortens the list instead of leading outside the bytes. ElfSections leaves out silently what it
 * cannot use; ElfSectionsFault applies the same header check and puts the reason into words.
 */
#include "elf_sections.h"

#include <link.h>

#include <charconv>
#include <cstring>

#include "media_table.h"

namespace program_media {
namespace {

using media_table::kSectionPrefix;
constexpr unsigned char kOwnClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

template <typename T>
bool Read(std::span<const unsigned char> file, std::uint64_t offset, T& out) {
    // Comparing the offset first keeps the subtraction from wrapping; offset + sizeof(T) could
    // overflow near 2^64.
    if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}

bool ReadHeader(std::span<const unsigned char> file, ElfW(Ehdr) & header) {
    // The entry size must match, because the table is stepped through by sizeof(ElfW(Shdr)).
    return Read(file, 0, header) && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == kOwnClass && header.e_shentsize == sizeof(ElfW(Shdr));
}

}  // namespace

std::string ElfSectionsFault(std::span<const unsigned char> file) {
    ElfW(Ehdr) header;
    if (!ReadHeader(file, header)) return "not a program of this machine";
    const std::uint64_t table_end =
        std::uint64_t(header.e_shoff) + std::uint64_t(header.e_shnum) * sizeof(ElfW(Shdr));
    if (header.e_shnum == 0 || header.e_shoff < sizeof header || table_end > file.size()) {
        return "cut short: its table of sections is not all there";
    }
    return "";
}

std::vector<FileSection> ElfSections(std::span<const unsigned char> file) {
    std::vector<FileSection> sections;
    ElfW(Ehdr) header;
    if (!ReadHeader(file, header)) return sections;
    ElfW(Shdr) names;
    if (!Read(file, header.e_shoff + std::uint64_t(header.e_shstrndx) * sizeof(ElfW(Shdr)),
              names) ||
        names.sh_offset > file.size() || file.size() - names.sh_offset < names.sh_size) {
        return sections;
    }
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        ElfW(Shdr) section;
        if (!Read(file, header.e_shoff + std::uint64_t(i) * sizeof(ElfW(Shdr)), section)) break;
        // A NOBITS section takes no room in the file, so its offset and size describe no bytes to
        // read.
        if (section.sh_type == SHT_NOBITS || section.sh_name >= names.sh_size) continue;
        if (section.sh_offset > file.size() || file.size() - section.sh_offset < section.sh_size) {
            continue;
        }
        const char* name =
            reinterpret_cast<const char*>(file.data() + names.sh_offset) + section.sh_name;
        // A name without a terminator ends with the name table.
        const std::size_t longest = names.sh_size - section.sh_name;
        sections.push_back(
            {std::string(name, strnlen(name, longest)), section.sh_offset, section.sh_size});
    }
    return sections;
}

std::string MediaSectionName(const std::string& type, unsigned id) {
    return kSectionPrefix + type + "." + std::to_string(id);
}

std::optional<MediaSectionKey> ParseMediaSectionName(const std::string& name) {
    if (!name.starts_with(kSectionPrefix)) return std::nullopt;
    const std::string rest = name.substr(sizeof kSectionPrefix - 1);
    // The last dot separates the number, so a type may hold dots itself: "A.B.7" after the prefix
    // gives "A.B" and 7.
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    unsigned id = 0;
    const char* first = rest.data() + dot + 1;
    const char* last = rest.data() + rest.size();
    const auto [end, error] = std::from_chars(first, last, id);
    // Refuses an empty number, one too big for unsigned, and trailing characters such as "7x".
    if (first == last || error != std::errc() || end != last) return std::nullopt;
    return MediaSectionKey{rest.substr(0, dot), id};
}

}  // namespace program_media
