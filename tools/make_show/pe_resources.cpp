/*
 * Reads the resources out of a PE image held in memory, and builds a copy of the image around a
 * new resource section. Reading and replacing both start in ReadLayout, which locates the headers
 * and refuses an image whose tail cannot be moved, before anything is rewritten. Reading then
 * flattens the three-level directory into a list. Replacing turns such a list back into section
 * bytes, puts them at the old section's address and shifts what follows. The checksum comes last
 * because it covers the finished bytes.
 */
#include "pe_resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "fault.h"

namespace makeshow {

namespace {

// Offsets of the fields the writer reads and rewrites in the PE headers.
constexpr std::size_t kNewHeaderOffset = 0x3C;
constexpr std::size_t kSectionCount = 6;         // in the COFF header, after the signature
constexpr std::size_t kOptionalHeaderSize = 20;  // in the COFF header
constexpr std::size_t kOptionalHeader = 24;      // from the signature
constexpr std::size_t kInitializedDataSize = 8;  // in the optional header
constexpr std::size_t kSectionAlignment = 32;
constexpr std::size_t kFileAlignment = 36;
constexpr std::size_t kImageSize = 56;
constexpr std::size_t kChecksum = 64;
constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr unsigned kResourceDirectory = 2;
constexpr unsigned kCertificateDirectory = 4;
constexpr unsigned kRelocationDirectory = 5;
constexpr std::size_t kSectionHeaderSize = 40;
// In a directory entry this bit marks a key as the offset of a string rather than a number, and a
// target as the offset of another table rather than of a data entry.
constexpr std::uint32_t kHighBit = 0x80000000u;

[[noreturn]] void NotAProgram(const std::string& why) {
    throw Fault("not a Windows program whose resources can be replaced: " + why);
}

// Reads a little-endian number of up to four bytes, so 0B 02 gives 0x20B. The first comparison
// keeps the subtraction in the second from wrapping when `at` lies past the end.
std::uint32_t Get(const std::string& bytes, std::size_t at, int width) {
    if (at > bytes.size() || bytes.size() - at < std::size_t(width)) NotAProgram("it is cut short");
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

// Writes the low byte first, the reverse of Get, but without a range check: the bytes must already
// exist in the string.
void Put(std::string& bytes, std::size_t at, int width, std::uint32_t value) {
    for (int i = 0; i < width; ++i) bytes[at + i] = char(value >> (8 * i) & 0xFF);
}

// Works for any alignment but zero, which ReadLayout rejects: 0x1234 at 0x200 becomes 0x1400, and
// an exact multiple stays as it is.
std::uint32_t AlignUp(std::uint32_t value, std::uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

struct Section {
    std::size_t header;  // offset of its header in the image
    std::string name;
    // The first two describe the section once loaded in memory, the raw pair its place in the
    // file. The two sizes differ because the raw one is padded to the file alignment.
    std::uint32_t virtual_size, address, raw_size, raw_offset;
};

// Where the headers that matter lie.
struct Layout {
    std::size_t optional;     // the optional header
    std::size_t directories;  // the data directories
    std::uint32_t directory_count;
    std::uint32_t section_alignment, file_alignment;
    std::vector<Section> sections;
    std::size_t resource_index;  // in sections

    // Each directory entry is a 4-byte address followed by a 4-byte size, so adding 4 to the
    // result gives the size field.
    std::size_t Directory(unsigned index) const { return directories + 8 * index; }
};

Layout ReadLayout(const std::string& image) {
    // The length check guarantees that the 4-byte header offset at 0x3C is wholly there.
    if (image.size() < 0x40 || image.compare(0, 2, "MZ") != 0) NotAProgram("no MZ header");
    const std::size_t pe = Get(image, kNewHeaderOffset, 4);
    if (Get(image, pe, 4) != 0x00004550) NotAProgram("no PE signature");
    Layout l;
    l.optional = pe + kOptionalHeader;
    const std::uint16_t magic = std::uint16_t(Get(image, l.optional, 2));
    if (magic != kPe32 && magic != kPe32Plus) NotAProgram("unknown optional header");
    // The 64-bit header has wider fields ahead of the directories, which start 16 bytes later. The
    // alignments, image size and checksum have the same offsets in both kinds.
    l.directories = l.optional + (magic == kPe32 ? 96 : 112);
    l.directory_count = Get(image, l.directories - 4, 4);
    // Directories up to the relocations' must exist, since the entries for resources and
    // certificates are read below without another check of the count.
    if (l.directory_count <= kRelocationDirectory) NotAProgram("too few data directories");
    l.section_alignment = Get(image, l.optional + kSectionAlignment, 4);
    l.file_alignment = Get(image, l.optional + kFileAlignment, 4);
    if (l.section_alignment == 0 || l.file_alignment == 0) NotAProgram("no alignment");
    const std::size_t first = l.optional + Get(image, pe + kOptionalHeaderSize, 2);
    const unsigned count = Get(image, pe + kSectionCount, 2);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t h = first + i * kSectionHeaderSize;
        // substr throws on a start past the end, so the start is capped and the Get calls below
        // report the short image instead. Names fill 8 bytes padded with zeros; one of exactly 8
        // has no zero and is kept whole.
        std::string name = image.substr(std::min(h, image.size()), 8);
        name = name.substr(0, name.find('\0'));
        l.sections.push_back({h, name, Get(image, h + 8, 4), Get(image, h + 12, 4),
                              Get(image, h + 16, 4), Get(image, h + 20, 4)});
    }
    const std::uint32_t resources = Get(image, l.Directory(kResourceDirectory), 4);
    // An index equal to the number of sections stands for "not found". A match needs both the
    // directory's address and the name .rsrc.
    l.resource_index = l.sections.size();
    for (std::size_t i = 0; i < l.sections.size(); ++i) {
        if (l.sections[i].address == resources && l.sections[i].name == ".rsrc")
            l.resource_index = i;
    }
    if (resources == 0 || l.resource_index == l.sections.size()) {
        NotAProgram("no resource section");
    }
    // Only the base relocations may follow: nothing refers to where they are but their
    // directory entry, so they can move.
    std::uint32_t end = 0;
    for (std::size_t i = 0; i < l.sections.size(); ++i) {
        const Section& s = l.sections[i];
        end = std::max(end, s.raw_offset + s.raw_size);
        if (i <= l.resource_index) continue;
        // Addresses and file offsets must both rise from section to section here, because
        // ReplaceResources lays these sections out again in header order.
        if (s.name != ".reloc" || s.address < l.sections[i - 1].address ||
            s.raw_offset < l.sections[i - 1].raw_offset) {
            NotAProgram("the resource section is not the last one");
        }
    }
    // A certificate vouches for the exact bytes of the file, so a rewritten copy could not keep
    // it.
    if (Get(image, l.Directory(kCertificateDirectory) + 4, 4) != 0) NotAProgram("it is signed");
    // The copy is assembled from the bytes before the resource section, the new section and the
    // sections after it, so anything behind the last one would be lost.
    if (end != image.size()) NotAProgram("it carries data after its sections");
    return l;
}

// Reads the three levels of the resource directory: type, name, language.
class DirectoryReader {
  public:
    DirectoryReader(const std::string& image, const Section& s)
        : section_(s), bytes_(image.substr(s.raw_offset, s.raw_size)) {}

    std::vector<Resource> Read() {
        std::vector<Resource> out;
        Resource r;
        // One Resource is reused for the whole walk and copied into the list at each leaf.
        Walk(0, 0, r, out);
        return out;
    }

  private:
    // Goes depth first. The type set at level 0 and the name set at level 1 stay in `r` while the
    // tables below them are read, so a leaf has only its language, code page and data to add.
    void Walk(std::uint32_t offset, int level, Resource& r, std::vector<Resource>& out) {
        // The depth limit ends the recursion when a table points back to itself, and the table
        // count bounds the work when many entries share tables.
        if (level > 2 || ++tables_ > 100000) NotAProgram("a malformed resource directory");
        // A table is a 16-byte header, with its two counts at 12 and 14, followed by 8-byte
        // entries.
        const unsigned named = Get(bytes_, offset + 12, 2);
        const unsigned numbered = Get(bytes_, offset + 14, 2);
        for (unsigned i = 0; i < named + numbered; ++i) {
            const std::size_t entry = offset + 16 + 8 * i;
            const std::uint32_t key = Get(bytes_, entry, 4);
            const std::uint32_t target = Get(bytes_, entry + 4, 4);
            ResourceName name;
            if (key & kHighBit) {
                name.text = Text(key & ~kHighBit);
            } else {
                name.id = std::uint16_t(key);
            }
            if (level == 0) r.type = name;
            if (level == 1) r.name = name;
            if (level == 2) r.language = name.id;
            if (target & kHighBit) {
                Walk(target & ~kHighBit, level + 1, r, out);
                continue;
            }
            // An entry without the high bit leads to a data entry, which is accepted only at the
            // language level.
            if (level != 2) NotAProgram("a malformed resource directory");
            const std::uint32_t address = Get(bytes_, target, 4);
            const std::uint32_t size = Get(bytes_, target + 4, 4);
            r.code_page = Get(bytes_, target + 8, 4);
            // Data entries hold image addresses, unlike the section-relative offsets elsewhere in
            // the directory: with the section at 0x5000, 0x5120 means byte 0x120. The tests are
            // ordered so that neither subtraction can wrap.
            if (address < section_.address || address - section_.address > bytes_.size() ||
                bytes_.size() - (address - section_.address) < size) {
                NotAProgram("resource data outside the resource section");
            }
            r.data = bytes_.substr(address - section_.address, size);
            out.push_back(r);
        }
    }

    // A directory string: its length in UTF-16 units, then the units. Ours are ASCII.
    std::string Text(std::uint32_t offset) {
        const unsigned length = Get(bytes_, offset, 2);
        std::string text;
        for (unsigned i = 0; i < length; ++i) {
            const std::uint32_t unit = Get(bytes_, offset + 2 + 2 * i, 2);
            text += unit < 0x80 ? char(unit) : '?';
        }
        return text;
    }

    // Borrowed, so the Section must outlive the reader; the bytes beside it are a copy.
    const Section& section_;
    const std::string bytes_;
    int tables_ = 0;
};

// Named entries come first, in order of their names, then numbered ones in order of number.
bool Before(const ResourceName& a, const ResourceName& b) {
    // Reached with one text and one number: the text goes first. Two equal names give false both
    // ways, as sorting requires.
    if (a.text.empty() != b.text.empty()) return !a.text.empty();
    return a.text.empty() ? a.id < b.id : a.text < b.text;
}

// Lays the directory out as the linker does: the root table, each type's table followed by its
// names' tables, then the strings, the data entries and the data, each datum on an 8-byte
// boundary.
std::string BuildSection(std::vector<Resource> resources, std::uint32_t address) {
    // The grouping below compares only neighbours, so equal types and equal names must end up side
    // by side. The sort is stable, so entries alike in all three keys keep the caller's order.
    std::stable_sort(resources.begin(), resources.end(), [](const Resource& a, const Resource& b) {
        if (!(a.type == b.type)) return Before(a.type, b.type);
        if (!(a.name == b.name)) return Before(a.name, b.name);
        return a.language < b.language;
    });
    // The tables: one root, one per type, one per name; each entry points to the next level.
    struct Table {
        // The index refers to `types` in the root, to `names` in a type's table and to `resources`
        // in a name's table. Indices stay valid while those vectors grow.
        std::vector<std::pair<ResourceName, std::size_t>> entries;  // key, child or resource
        std::uint32_t offset = 0;
    };
    std::vector<Table> root(1), types, names;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const Resource& r = resources[i];
        const bool new_type = i == 0 || !(resources[i - 1].type == r.type);
        // A new type always opens a new name table, even if the name repeats. Type A, name 1 in
        // two languages and then type B, name 1 give two type tables and two name tables, the
        // first name table with two entries.
        const bool new_name = new_type || !(resources[i - 1].name == r.name);
        if (new_type) {
            root[0].entries.push_back({r.type, types.size()});
            types.emplace_back();
        }
        if (new_name) {
            types.back().entries.push_back({r.name, names.size()});
            names.emplace_back();
        }
        names.back().entries.push_back({ResourceName{"", r.language}, i});
    }
    auto table_size = [](const Table& t) { return 16 + 8 * std::uint32_t(t.entries.size()); };
    // Every offset is settled before a byte is written, because tables point forward to things
    // laid out later. A single resource with numeric keys takes three tables of 24 bytes, so its
    // data entry is at 72 and its data at 88.
    std::uint32_t at = table_size(root[0]);
    for (Table& type : types) {
        type.offset = at;
        at += table_size(type);
        for (const auto& entry : type.entries) {
            names[entry.second].offset = at;
            at += table_size(names[entry.second]);
        }
    }
    // Equal strings are stored once and shared by their entries. Only the root and type tables are
    // searched, since the name tables' keys are language numbers.
    std::map<std::string, std::uint32_t> strings;
    for (const std::vector<Table>* level : {&root, &types}) {
        for (const Table& t : *level) {
            for (const auto& entry : t.entries) {
                const std::string& text = entry.first.text;
                if (!text.empty() && !strings.contains(text)) {
                    strings[text] = at;
                    at += 2 + 2 * std::uint32_t(text.size());
                }
            }
        }
    }
    at = AlignUp(at, 8);
    const std::uint32_t data_entries = at;
    at += 16 * std::uint32_t(resources.size());
    std::vector<std::uint32_t> data_at;
    for (const Resource& r : resources) {
        at = AlignUp(at, 8);
        data_at.push_back(at);
        at += std::uint32_t(r.data.size());
    }
    // Starts zero-filled, so header fields that are not written below, and the padding between
    // data, read as zero.
    std::string out(AlignUp(at, 8), '\0');
    // Relies on the sorted order: the counts say how many named entries come first, not which they
    // are. For leaves `children` is null and the target is a data entry, so the high bit stays
    // clear.
    auto write_table = [&](const Table& t, const std::vector<Table>* children, bool leaves) {
        unsigned named = 0;
        for (const auto& e : t.entries) named += !e.first.text.empty();
        Put(out, t.offset + 12, 2, named);
        Put(out, t.offset + 14, 2, std::uint32_t(t.entries.size()) - named);
        std::size_t entry = t.offset + 16;
        for (const auto& [key, child] : t.entries) {
            Put(out, entry, 4, key.text.empty() ? key.id : strings[key.text] | kHighBit);
            Put(out, entry + 4, 4,
                leaves ? data_entries + 16 * std::uint32_t(child)
                       : (*children)[child].offset | kHighBit);
            entry += 8;
        }
    };
    write_table(root[0], &types, false);
    for (const Table& t : types) write_table(t, &names, false);
    for (const Table& t : names) write_table(t, nullptr, true);
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const std::size_t entry = data_entries + 16 * i;
        // This is the one place that needs the section's image address; the other offsets count
        // from the start of the section.
        Put(out, entry, 4, address + data_at[i]);
        Put(out, entry + 4, 4, std::uint32_t(resources[i].data.size()));
        Put(out, entry + 8, 4, resources[i].code_page);
        std::memcpy(out.data() + data_at[i], resources[i].data.data(), resources[i].data.size());
    }
    for (const auto& [text, offset] : strings) {
        Put(out, offset, 2, std::uint32_t(text.size()));
        for (std::size_t i = 0; i < text.size(); ++i) Put(out, offset + 2 + 2 * i, 2, text[i]);
    }
    return out;
}

}  // namespace

std::vector<Resource> ReadResources(const std::string& image) {
    const Layout l = ReadLayout(image);
    return DirectoryReader(image, l.sections[l.resource_index]).Read();
}

std::string ReplaceResources(const std::string& image, std::vector<Resource> resources) {
    const Layout l = ReadLayout(image);
    const Section& old = l.sections[l.resource_index];
    // The section keeps its old address, so the data addresses inside it are final as soon as it
    // is built.
    const std::string section = BuildSection(std::move(resources), old.address);
    const std::uint32_t raw_size = AlignUp(std::uint32_t(section.size()), l.file_alignment);

    std::string out = image.substr(0, old.raw_offset) + section;
    out.resize(old.raw_offset + raw_size, '\0');
    Put(out, old.header + 8, 4, std::uint32_t(section.size()));
    Put(out, old.header + 16, 4, raw_size);
    Put(out, l.Directory(kResourceDirectory) + 4, 4, std::uint32_t(section.size()));
    // Unsigned arithmetic gives the right total even when the section shrinks: 0x3000 - 0x800 +
    // 0x600 = 0x2E00.
    const std::uint32_t initialized = Get(out, l.optional + kInitializedDataSize, 4);
    Put(out, l.optional + kInitializedDataSize, 4, initialized - old.raw_size + raw_size);

    // The sections after it (the relocations) move to the next free address and file offset.
    std::uint32_t address =
        AlignUp(old.address + std::uint32_t(section.size()), l.section_alignment);
    for (std::size_t i = l.resource_index + 1; i < l.sections.size(); ++i) {
        const Section& s = l.sections[i];
        const std::uint32_t offset = std::uint32_t(out.size());
        out += image.substr(s.raw_offset, s.raw_size);
        Put(out, s.header + 12, 4, address);
        Put(out, s.header + 20, 4, offset);
        for (unsigned d = 0; d < l.directory_count; ++d) {
            const std::uint32_t rva = Get(out, l.Directory(d), 4);
            // Directory entries that point into the moved section shift by the same distance. The
            // resource entry is left out because its section has not moved.
            if (d != kResourceDirectory && rva >= s.address && rva < s.address + s.virtual_size) {
                Put(out, l.Directory(d), 4, rva - s.address + address);
            }
        }
        address = AlignUp(address + s.virtual_size, l.section_alignment);
    }
    Put(out, l.optional + kImageSize, 4, address);
    // Must stay the last change, since every other byte of the image counts towards the sum.
    Put(out, l.optional + kChecksum, 4, ImageChecksum(out));
    return out;
}

std::uint32_t ImageChecksum(const std::string& image) {
    const std::size_t field = Get(image, kNewHeaderOffset, 4) + kOptionalHeader + kChecksum;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < image.size(); i += 2) {
        // The checksum field itself is left out, so its old value has no effect on the result.
        if (i == field || i == field + 2) continue;
        std::uint32_t word = std::uint8_t(image[i]);
        // With an odd length, the last byte counts as a word whose high byte is zero.
        if (i + 1 < image.size()) word |= std::uint32_t(std::uint8_t(image[i + 1])) << 8;
        sum += word;
        // Folds the carry back into the low 16 bits: 0xFFFF + 2 = 0x10001 becomes 2.
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return std::uint32_t(sum) + std::uint32_t(image.size());
}

}  // namespace makeshow
