/*
 * Reads the resources out of a Windows program's image and writes the image again with another set
 * of them. Both begin with ReadLayout, which checks the headers and finds the resource section;
 * DirectoryReader then flattens that section into a list. For writing, the list is sorted,
 * PlanSection lays out the new section and NewImageSize checks that it fits. WriteImage then
 * patches a copy of the headers and streams headers, resources and relocations to the sink, with
 * the checksum put in last. An image that is refused or would grow too big throws ImageFault
 * before the first byte is written.
 */
#include "pe_resources.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

#include "image_fault.h"

namespace program_media {

namespace {

// Offsets of the fields the writer reads and rewrites in the PE headers.
constexpr std::uint64_t kNewHeaderOffset = 0x3C;
constexpr std::uint64_t kSectionCount = 6;         // in the COFF header, after the signature
constexpr std::uint64_t kOptionalHeaderSize = 20;  // in the COFF header
constexpr std::uint64_t kOptionalHeader = 24;      // from the signature
constexpr std::uint64_t kInitializedDataSize = 8;  // in the optional header
constexpr std::uint64_t kSectionAlignment = 32;
constexpr std::uint64_t kFileAlignment = 36;
constexpr std::uint64_t kImageSize = 56;
constexpr std::uint64_t kChecksum = 64;
constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr unsigned kResourceDirectory = 2;
constexpr unsigned kCertificateDirectory = 4;
constexpr unsigned kRelocationDirectory = 5;
constexpr std::uint64_t kMostDirectories = 16;
constexpr std::uint64_t kSectionHeaderSize = 40;
// Far above the usual 512 or 4096 bytes, yet small enough that rounding a 32-bit size up to it
// cannot overflow 64 bits.
constexpr std::uint64_t kLargestAlignment = 1 << 20;
constexpr std::uint32_t kHighBit = 0x80000000u;
// The largest image each kind of program can be: a 32-bit process has about 1.5 GiB of address
// space free for it; a 64-bit image is bounded by its 32-bit size field.
constexpr std::uint64_t kLargestImage32 = std::uint64_t(1536) << 20;
constexpr std::uint64_t kLargestImage64 = 0xFFFFFFFFu;
// Files, padding and checksummed images pass through in pieces of 1 MiB, so the memory needed for
// them does not grow with the show.
constexpr std::size_t kCopyChunk = 1 << 20;

[[noreturn]] void NotAProgram(const std::string& why) {
    throw ImageFault("not a Windows program whose resources can be replaced: " + why);
}

// Tests `at` first so that size - at cannot wrap, however large an offset a damaged header gives.
bool Within(std::uint64_t size, std::uint64_t at, std::uint64_t length) {
    return at <= size && size - at >= length;
}

// Reads a little-endian number of at most 4 bytes, from its highest byte down: the bytes 3C 01
// give 0x013C. An offset taken from the file can be passed as it is, since reading past the end
// throws.
std::uint32_t Get(std::string_view bytes, std::uint64_t at, int width) {
    if (!Within(bytes.size(), at, std::uint64_t(width))) NotAProgram("it is cut short");
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

// Writes the low `width` bytes of the value, lowest first. Higher bits are dropped without a word,
// so whoever calls it must know that the value fits.
void Put(std::string& bytes, std::uint64_t at, int width, std::uint64_t value) {
    if (!Within(bytes.size(), at, std::uint64_t(width))) NotAProgram("a header lies outside it");
    for (int i = 0; i < width; ++i) bytes[at + i] = char(value >> (8 * i) & 0xFF);
}

// Rounds up to a multiple: with an alignment of 4096, 4097 becomes 8192 and 4096 stays. The
// alignment must not be zero.
std::uint64_t AlignUp(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

// Taking 1 away flips the lowest set bit and those below it, so only a single set bit leaves
// nothing in common: 0x1000 & 0x0FFF is 0, but 0x1800 & 0x17FF is 0x1000. Zero is refused apart,
// as AlignUp divides by the alignment.
bool PowerOfTwo(std::uint64_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

struct Section {
    std::uint64_t header;  // offset of its header in the image
    std::string name;
    // The first two describe the section in memory, with the address counted from the image's
    // base; the raw pair describes its bytes in the file. The two sizes may differ.
    std::uint64_t virtual_size, address, raw_size, raw_offset;
};

// Where the headers that matter lie. Every field the writer rewrites lies before the end of the
// section table, and the resource section after it.
struct Layout {
    std::uint64_t optional;     // the optional header
    std::uint64_t directories;  // the data directories
    std::uint64_t directory_count;
    std::uint64_t section_alignment, file_alignment;
    std::uint64_t largest_image;
    const char* kind;
    std::vector<Section> sections;
    std::size_t resource_index;  // in sections

    // An entry is 8 bytes, a 32-bit address followed by a 32-bit size, hence the + 4 where the
    // size is meant.
    std::uint64_t Directory(std::uint64_t index) const { return directories + 8 * index; }
    const Section& resources() const { return sections[resource_index]; }
};

// Checks more than reading needs: WriteImage relies on the order of sections and the end of the
// file established here, and has no checks of its own for them.
Layout ReadLayout(const std::string& image) {
    if (image.size() < 0x40 || image.compare(0, 2, "MZ") != 0) NotAProgram("no MZ header");
    const std::uint64_t pe = Get(image, kNewHeaderOffset, 4);
    // The letters "PE" and two zero bytes, read as a little-endian number.
    if (Get(image, pe, 4) != 0x00004550) NotAProgram("no PE signature");
    Layout l;
    l.optional = pe + kOptionalHeader;
    const std::uint64_t optional_size = Get(image, pe + kOptionalHeaderSize, 2);
    const std::uint16_t magic = std::uint16_t(Get(image, l.optional, 2));
    if (magic != kPe32 && magic != kPe32Plus) NotAProgram("unknown optional header");
    l.largest_image = magic == kPe32 ? kLargestImage32 : kLargestImage64;
    l.kind = magic == kPe32 ? "32-bit" : "64-bit";
    // The fields before the directories take 96 bytes in a PE32 header and 112 in a PE32+ one,
    // whose addresses are wider. The number of directories is the last of them, so it sits 4 bytes
    // before the first directory in both.
    l.directories = l.optional + (magic == kPe32 ? 96 : 112);
    l.directory_count = Get(image, l.directories - 4, 4);
    // The count must reach past index 5, since the certificate entry is read below without another
    // check.
    if (l.directory_count <= kRelocationDirectory || l.directory_count > kMostDirectories) {
        NotAProgram("an unusual number of data directories");
    }
    // A PE32+ header with 16 directories, for example, needs 112 + 16 * 8 = 240 bytes.
    if (l.Directory(l.directory_count) > l.optional + optional_size) {
        NotAProgram("data directories outside the optional header");
    }
    l.section_alignment = Get(image, l.optional + kSectionAlignment, 4);
    l.file_alignment = Get(image, l.optional + kFileAlignment, 4);
    if (!PowerOfTwo(l.section_alignment) || !PowerOfTwo(l.file_alignment) ||
        l.section_alignment > kLargestAlignment || l.file_alignment > kLargestAlignment) {
        NotAProgram("an unusual alignment");
    }
    // The section table begins where the optional header ends by its stated size, not after the
    // last directory.
    const std::uint64_t first = l.optional + optional_size;
    const std::uint64_t count = Get(image, pe + kSectionCount, 2);
    const std::uint64_t headers_end = first + count * kSectionHeaderSize;
    if (headers_end > image.size()) NotAProgram("it is cut short");
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t h = first + i * kSectionHeaderSize;
        std::string name = image.substr(h, 8);
        // Short names are padded with zero bytes. A name of the full 8 characters has no zero;
        // find then returns npos and the whole name is kept.
        name = name.substr(0, name.find('\0'));
        l.sections.push_back({h, name, Get(image, h + 8, 4), Get(image, h + 12, 4),
                              Get(image, h + 16, 4), Get(image, h + 20, 4)});
    }
    const std::uint32_t resources = Get(image, l.Directory(kResourceDirectory), 4);
    // The number of sections stands for "not found" until a section matches by both address and
    // name.
    l.resource_index = l.sections.size();
    for (std::size_t i = 0; i < l.sections.size(); ++i) {
        if (l.sections[i].address == resources && l.sections[i].name == ".rsrc")
            l.resource_index = i;
    }
    if (resources == 0 || l.resource_index == l.sections.size()) {
        NotAProgram("no resource section");
    }
    // WriteImage takes all bytes before the resource section as the part to patch, so the whole
    // section table must lie there.
    if (l.resources().raw_offset < headers_end) {
        NotAProgram("the resource section overlaps the headers");
    }
    // Only the base relocations may follow, in the file and in memory: nothing refers to where
    // they are but their directory entry, so they can move.
    const Section& rsrc = l.resources();
    // The furthest byte that the headers or a section claim. It is compared with the file's size
    // at the end, because bytes beyond it would be lost when the image is written again.
    std::uint64_t end = headers_end;
    for (std::size_t i = 0; i < l.sections.size(); ++i) {
        const Section& s = l.sections[i];
        // A section without bytes in the file has no place there either.
        if (s.raw_size != 0) end = std::max(end, s.raw_offset + s.raw_size);
        if (i < l.resource_index &&
            (s.address >= rsrc.address ||
             (s.raw_size != 0 && s.raw_offset + s.raw_size > rsrc.raw_offset))) {
            NotAProgram("the resource section is not the last one");
        }
        if (i <= l.resource_index) continue;
        const Section& before = l.sections[i - 1];
        // Each section that follows must be a relocation section and start no earlier than the one
        // before it, in memory and in the file, as WriteImage lays them out again in table order.
        if (s.name != ".reloc" || s.address < before.address ||
            s.raw_offset < before.raw_offset + before.raw_size) {
            NotAProgram("the resource section is not the last one");
        }
    }
    // A signature covers the program's bytes, so it would no longer hold once the resources
    // change.
    if (Get(image, l.Directory(kCertificateDirectory) + 4, 4) != 0) NotAProgram("it is signed");
    if (end != image.size()) NotAProgram("it carries data after its sections");
    return l;
}

// Reads the three levels of the resource directory: type, name, language. Tables may point to
// shared tables and strings; the walk copies no more bytes, and visits no more entries, than a
// directory of that size can hold without sharing.
class DirectoryReader {
  public:
    // Keeps a view of the image and a reference to the section, so both must outlive the reader.
    // An entry takes 8 bytes: a section of 4096 bytes allows 512 entries, and 4096 bytes of
    // strings and data together.
    DirectoryReader(const std::string& image, const Section& s)
        : section_(s),
          bytes_(std::string_view(image).substr(s.raw_offset, s.raw_size)),
          bytes_left_(bytes_.size()),
          entries_left_(bytes_.size() / 8) {}

    // Starts at the root table, at offset 0 of the section. One Resource is filled in on the way
    // down and copied into the list at each leaf.
    std::vector<Resource> Read() {
        std::vector<Resource> out;
        Resource r;
        Walk(0, 0, r, out);
        return out;
    }

  private:
    [[noreturn]] static void Malformed() { NotAProgram("a malformed resource directory"); }

    // Compares before subtracting, since the unsigned budget would otherwise wrap to a huge one.
    void Spend(std::uint64_t bytes) {
        if (bytes > bytes_left_) Malformed();
        bytes_left_ -= bytes;
    }

    // Goes depth first. The type and name set at the upper levels stay in `r` while the tables
    // below them are read, so each leaf finds them there.
    void Walk(std::uint64_t offset, int level, Resource& r, std::vector<Resource>& out) {
        // Also ends a walk in which a table points back to itself or to one above it.
        if (level > 2) Malformed();
        // The 16-byte table header ends with two 16-bit counts, of named and of numbered entries;
        // the entries follow directly.
        const std::uint64_t named = Get(bytes_, offset + 12, 2);
        const std::uint64_t numbered = Get(bytes_, offset + 14, 2);
        for (std::uint64_t i = 0; i < named + numbered; ++i) {
            if (entries_left_ == 0) Malformed();
            --entries_left_;
            const std::uint64_t entry = offset + 16 + 8 * i;
            const std::uint32_t key = Get(bytes_, entry, 4);
            const std::uint32_t target = Get(bytes_, entry + 4, 4);
            ResourceName name;
            // The high bit tells a string from a number: 0x80000120 means the string at offset
            // 0x120 of the section, while 0x0000000A is the number 10.
            if (key & kHighBit) {
                name.text = Text(key & ~kHighBit);
            } else {
                name.id = std::uint16_t(key);
            }
            if (level == 0) r.type = name;
            if (level == 1) r.name = name;
            if (level == 2) r.language = name.id;
            // Here the high bit marks another table; without it the offset leads to a data entry,
            // which is accepted at the language level alone.
            if (target & kHighBit) {
                Walk(target & ~kHighBit, level + 1, r, out);
                continue;
            }
            if (level != 2) Malformed();
            const std::uint64_t address = Get(bytes_, target, 4);
            const std::uint64_t size = Get(bytes_, target + 4, 4);
            r.code_page = Get(bytes_, target + 8, 4);
            // Directory offsets count from the start of the section, but a data entry holds an
            // address in the image. With the section at 0x5000, data at 0x5200 begins at offset
            // 0x200. The first test keeps the subtraction from wrapping.
            if (address < section_.address ||
                !Within(bytes_.size(), address - section_.address, size)) {
                NotAProgram("resource data outside the resource section");
            }
            // Paid before the copy, so entries that share one large datum cannot multiply it
            // beyond the section's size.
            Spend(size);
            r.data = std::string(bytes_.substr(address - section_.address, size));
            out.push_back(r);
        }
    }

    // A directory string: its length in UTF-16 units, then the units. Ours are ASCII.
    std::string Text(std::uint64_t offset) {
        const std::uint64_t length = Get(bytes_, offset, 2);
        if (!Within(bytes_.size(), offset + 2, 2 * length)) Malformed();
        // Only the characters are paid for; the two bytes of the length are not.
        Spend(2 * length);
        std::string text;
        for (std::uint64_t i = 0; i < length; ++i) {
            const std::uint32_t unit = Get(bytes_, offset + 2 + 2 * i, 2);
            // One character for each unit, so the length is kept; a unit outside ASCII becomes
            // '?'.
            text += unit < 0x80 ? char(unit) : '?';
        }
        return text;
    }

    const Section& section_;
    const std::string_view bytes_;
    // Both budgets serve the whole walk and are not refilled between tables, so a shared table or
    // string is paid for each time it is reached.
    std::uint64_t bytes_left_;
    std::uint64_t entries_left_;
};

// Named entries come first, in order of their names, then numbered ones in order of number.
bool Before(const ResourceName& a, const ResourceName& b) {
    // When just one of the two has text, that one comes first: "A" goes before 5.
    if (a.text.empty() != b.text.empty()) return !a.text.empty();
    return a.text.empty() ? a.id < b.id : a.text < b.text;
}

// Brings equal types together, and equal names within a type, which PlanSection needs to see where
// a group starts. Resources equal in all three keys keep the order they were given in.
void Sort(std::vector<Resource>& resources) {
    std::stable_sort(resources.begin(), resources.end(), [](const Resource& a, const Resource& b) {
        if (!(a.type == b.type)) return Before(a.type, b.type);
        if (!(a.name == b.name)) return Before(a.name, b.name);
        return a.language < b.language;
    });
}

// The new resource section, laid out as the linker lays it out: the root table, each type's
// table followed by its names' tables, then the strings, the data entries and the data, each
// datum on an 8-byte boundary. `head` is everything before the first datum; the data follow.
struct SectionPlan {
    std::string head;
    std::vector<std::uint64_t> data_at;  // offset of each resource's data in the section
    std::uint64_t size = 0;
};

// `resources` sorted; the data entries are filled in only `with_entries` (the addresses are
// known to fit then).
SectionPlan PlanSection(const std::vector<Resource>& resources, std::uint64_t address,
                        bool with_entries) {
    // The tables: one root, one per type, one per name; each entry points to the next level.
    struct Table {
        std::vector<std::pair<ResourceName, std::size_t>> entries;  // key, child or resource
        std::uint64_t offset = 0;
    };
    // Tables refer to their children by index, since a pointer into a vector would not survive its
    // growth.
    std::vector<Table> root(1), types, names;
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const Resource& r = resources[i];
        const bool new_type = i == 0 || !(resources[i - 1].type == r.type);
        // A new type always starts a new name: types 10 and 11 may both have a resource named 1,
        // and each needs a table of its own for it.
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
    for (const std::vector<Table>* level : {&root, &types, &names}) {
        for (const Table& t : *level) {
            // A table counts its named and its numbered entries in 16 bits each.
            if (t.entries.size() > 0xFFFF) NotAProgram("too many resources");
        }
    }
    auto table_size = [](const Table& t) { return 16 + 8 * std::uint64_t(t.entries.size()); };
    // The root lies at offset 0. With one numbered type, two numbered names and one language each,
    // the root takes 24 bytes, the type's table is at 24 with 32 bytes, and the names' tables are
    // at 56 and 80, so the tables end at 104.
    std::uint64_t at = table_size(root[0]);
    for (Table& type : types) {
        type.offset = at;
        at += table_size(type);
        for (const auto& entry : type.entries) {
            names[entry.second].offset = at;
            at += table_size(names[entry.second]);
        }
    }
    std::map<std::string, std::uint64_t> strings;
    // The tables of names are left out because their entries are languages, which are numbers. A
    // text used more than once is stored once.
    for (const std::vector<Table>* level : {&root, &types}) {
        for (const Table& t : *level) {
            for (const auto& entry : t.entries) {
                const std::string& text = entry.first.text;
                if (!text.empty() && !strings.contains(text)) {
                    strings[text] = at;
                    // Two bytes of length and two for each character, with no terminator: "ABC"
                    // takes 8 bytes.
                    at += 2 + 2 * std::uint64_t(text.size());
                }
            }
        }
    }
    at = AlignUp(at, 8);
    const std::uint64_t data_entries = at;
    // Entries of 16 bytes from a multiple of 8 end on a multiple of 8, so the first datum starts
    // exactly where the head ends.
    at += 16 * std::uint64_t(resources.size());
    SectionPlan plan;
    // Filled with zeros, so the header fields and padding that are not written below stay zero.
    plan.head.assign(at, '\0');
    for (const Resource& r : resources) {
        // Data of 5 and 3 bytes after a head of 136 bytes start at 136 and 144, and the section's
        // size becomes 152.
        at = AlignUp(at, 8);
        plan.data_at.push_back(at);
        at += r.size();
    }
    plan.size = AlignUp(at, 8);
    if (!with_entries) return plan;

    std::string& out = plan.head;
    // Writes one table at the offset planned for it. `leaves` is set for the tables of names,
    // whose entries lead to data entries without the high bit; `children` is not used then and may
    // be null.
    auto write_table = [&](const Table& t, const std::vector<Table>* children, bool leaves) {
        unsigned named = 0;
        // Adds 1 for each entry with text. Sorting has put these first, as the two counts require.
        for (const auto& e : t.entries) named += !e.first.text.empty();
        Put(out, t.offset + 12, 2, named);
        Put(out, t.offset + 14, 2, t.entries.size() - named);
        std::uint64_t entry = t.offset + 16;
        for (const auto& [key, child] : t.entries) {
            Put(out, entry, 4, key.text.empty() ? key.id : strings[key.text] | kHighBit);
            Put(out, entry + 4, 4,
                leaves ? data_entries + 16 * std::uint64_t(child)
                       : (*children)[child].offset | kHighBit);
            entry += 8;
        }
    };
    write_table(root[0], &types, false);
    for (const Table& t : types) write_table(t, &names, false);
    for (const Table& t : names) write_table(t, nullptr, true);
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const std::uint64_t entry = data_entries + 16 * i;
        // The section keeps its old start address, so the final address of each datum is already
        // known here.
        Put(out, entry, 4, address + plan.data_at[i]);
        Put(out, entry + 4, 4, resources[i].size());
        Put(out, entry + 8, 4, resources[i].code_page);
    }
    for (const auto& [text, offset] : strings) {
        Put(out, offset, 2, text.size());
        for (std::size_t i = 0; i < text.size(); ++i) Put(out, offset + 2 + 2 * i, 2, text[i]);
    }
    return plan;
}

// The size of the image once its resource section is `section_size` bytes and the sections
// after it have moved up behind it; ImageFault when no such program could hold it.
std::uint64_t NewImageSize(const Layout& l, std::uint64_t section_size) {
    const Section& old = l.resources();
    // The section grows in place: at 0x5000 with 0x1234 bytes it ends at 0x6234, which an
    // alignment of 0x1000 rounds up to 0x7000.
    std::uint64_t end = AlignUp(old.address + section_size, l.section_alignment);
    std::uint64_t file_end = old.raw_offset + AlignUp(section_size, l.file_alignment);
    for (std::size_t i = l.resource_index + 1; i < l.sections.size(); ++i) {
        end = AlignUp(end + l.sections[i].virtual_size, l.section_alignment);
        file_end += l.sections[i].raw_size;
    }
    // The file's size is held to the same limit as the memory, because offsets in the file are
    // stored in 32 bits too.
    if (std::max(end, file_end) > l.largest_image) {
        end = std::max(end, file_end);
        constexpr std::uint64_t kMiB = 1 << 20;
        throw ImageFault("the show is too big for a " + std::string(l.kind) +
                         " Windows program: it would take " + std::to_string(end / kMiB) +
                         " MiB of memory, and such a program has at most " +
                         std::to_string(l.largest_image / kMiB) + " MiB");
    }
    return end;
}

// The image loader's checksum of what passes through: 16-bit words added with their carries
// folded back in, then the length.
class Checksum {
  public:
    // Keeps its place between calls: the running length tells whether a byte is the low or the
    // high half of a word, so a word may be split over two pieces. The bytes 01 02 add 0x0201.
    void Add(std::string_view bytes) {
        for (const char ch : bytes) {
            if (length_++ % 2 == 0) {
                low_ = std::uint8_t(ch);
                continue;
            }
            Fold(low_ | std::uint32_t(std::uint8_t(ch)) << 8);
        }
    }
    // Works on a copy, so that more bytes can be added afterwards. A last byte without a partner
    // counts as a word whose high half is zero.
    std::uint32_t Value() const {
        Checksum last = *this;
        if (length_ % 2 == 1) last.Fold(low_);
        const std::uint64_t sum = (last.sum_ & 0xFFFF) + (last.sum_ >> 16);
        return std::uint32_t(sum + length_);
    }

  private:
    void Fold(std::uint32_t word) {
        sum_ += word;
        // Keeps the sum within 16 bits: 0xFFFF + 0x0002 is 0x10001, which folds to 0x0002.
        sum_ = (sum_ & 0xFFFF) + (sum_ >> 16);
    }

    std::uint64_t sum_ = 0;
    std::uint64_t length_ = 0;
    std::uint32_t low_ = 0;
};

// Gathers the image in memory for ReplaceResources. WriteAt replaces bytes already written, so the
// length stays the same when the whole range has been written before.
class StringSink : public ImageSink {
  public:
    void Write(std::string_view bytes) override { out.append(bytes); }
    void WriteAt(std::uint64_t offset, std::string_view bytes) override {
        out.replace(offset, bytes.size(), bytes);
    }
    std::string out;
};

// Writes to `out`, and sums up what it wrote.
class SummingWriter {
  public:
    explicit SummingWriter(ImageSink& out) : out_(out) {}
    void Write(std::string_view bytes) {
        checksum_.Add(bytes);
        out_.Write(bytes);
        written_ += bytes.size();
    }
    void Zeros(std::uint64_t count) {
        static const std::string zeros(kCopyChunk, '\0');
        // Both the write and the countdown take the smaller of the remainder and one chunk, so the
        // last round lands on zero instead of wrapping.
        for (; count > 0; count -= std::min<std::uint64_t>(count, zeros.size())) {
            Write(std::string_view(zeros).substr(0, std::min<std::uint64_t>(count, zeros.size())));
        }
    }
    // The offset must not lie before what has been written, or the unsigned difference would wrap.
    // The plan's rising offsets keep to that.
    void PadTo(std::uint64_t offset) { Zeros(offset - written_); }
    // The file's first `size` bytes, a piece at a time.
    void CopyFile(const std::string& path, std::uint64_t size) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw ImageFault(path + ": " + std::strerror(errno));
        std::string chunk(kCopyChunk, '\0');
        for (std::uint64_t left = size; left > 0;) {
            const std::uint64_t want = std::min<std::uint64_t>(left, chunk.size());
            in.read(chunk.data(), std::streamsize(want));
            // The headers and offsets already written count on the planned size, so a file that
            // has become shorter cannot be made up for here. Of one that has grown, only the first
            // `size` bytes are taken.
            if (std::uint64_t(in.gcount()) != want) {
                throw ImageFault(path + ": cannot read it whole (did it change?)");
            }
            Write(std::string_view(chunk).substr(0, want));
            left -= want;
        }
    }
    std::uint64_t written() const { return written_; }
    std::uint32_t checksum() const { return checksum_.Value(); }

  private:
    ImageSink& out_;
    Checksum checksum_;
    std::uint64_t written_ = 0;
};

}  // namespace

// The returned resources hold copies of their data, so they do not depend on `image` afterwards.
std::vector<Resource> ReadResources(const std::string& image) {
    const Layout l = ReadLayout(image);
    return DirectoryReader(image, l.resources()).Read();
}

// Makes the same plan as WriteImage without its entries and drops the resulting size: the answer
// is whether ImageFault is thrown. Sorting matters here as well, since scattered types would be
// counted as extra tables.
void CheckImageSize(const std::string& image, const std::vector<Resource>& resources) {
    const Layout l = ReadLayout(image);
    std::vector<Resource> sorted = resources;
    Sort(sorted);
    NewImageSize(l, PlanSection(sorted, l.resources().address, false).size);
}

void WriteImage(const std::string& image, std::vector<Resource> resources, ImageSink& out) {
    const Layout l = ReadLayout(image);
    const Section& old = l.resources();
    Sort(resources);
    // Planned twice on purpose: the first plan gives only the size, and NewImageSize must accept
    // it before the second writes addresses into 32-bit fields.
    const std::uint64_t section_size = PlanSection(resources, old.address, false).size;
    const std::uint64_t image_size = NewImageSize(l, section_size);
    const SectionPlan plan = PlanSection(resources, old.address, true);
    const std::uint64_t raw_size = AlignUp(plan.size, l.file_alignment);

    // The headers, with the new sizes and places.
    std::string headers = image.substr(0, old.raw_offset);
    // The size in memory is the plan's own; the size in the file is rounded up to the file
    // alignment. The directory entry takes the unrounded size as well.
    Put(headers, old.header + 8, 4, plan.size);
    Put(headers, old.header + 16, 4, raw_size);
    Put(headers, l.Directory(kResourceDirectory) + 4, 4, plan.size);
    const std::uint64_t initialized = Get(headers, l.optional + kInitializedDataSize, 4);
    // Takes the old section's share out of the total and puts the new one in: 0x6000 with 0x2000
    // replaced by 0x9000 becomes 0xD000.
    Put(headers, l.optional + kInitializedDataSize, 4, initialized - old.raw_size + raw_size);
    // The sections after it (the relocations) move to the next free address and file offset.
    std::uint64_t address = AlignUp(old.address + plan.size, l.section_alignment);
    std::uint64_t offset = old.raw_offset + raw_size;
    for (std::size_t i = l.resource_index + 1; i < l.sections.size(); ++i) {
        const Section& s = l.sections[i];
        Put(headers, s.header + 12, 4, address);
        Put(headers, s.header + 20, 4, offset);
        for (unsigned d = 0; d < l.directory_count; ++d) {
            const std::uint64_t rva = Get(headers, l.Directory(d), 4);
            // An entry that points into the moved section keeps its distance from the section's
            // start: 0x8010 in a section going from 0x8000 to 0xB000 becomes 0xB010.
            if (d != kResourceDirectory && rva >= s.address && rva < s.address + s.virtual_size) {
                Put(headers, l.Directory(d), 4, rva - s.address + address);
            }
        }
        address = AlignUp(address + s.virtual_size, l.section_alignment);
        offset += s.raw_size;
    }
    Put(headers, l.optional + kImageSize, 4, image_size);
    // The checksum is defined with its own field counted as zero, so the field is cleared before
    // the headers are summed.
    Put(headers, l.optional + kChecksum, 4, 0);

    SummingWriter w(out);
    w.Write(headers);
    w.Write(plan.head);
    for (std::size_t i = 0; i < resources.size(); ++i) {
        const Resource& r = resources[i];
        // Fills the gap of up to 7 bytes left by the 8-byte boundaries.
        w.PadTo(old.raw_offset + plan.data_at[i]);
        // A resource either names a file, which is streamed from disk, or carries its bytes in
        // `data`.
        if (r.file.empty()) {
            w.Write(r.data);
        } else {
            w.CopyFile(r.file, r.file_size);
        }
    }
    // Rounds the section out to its size in the file, so that the next one starts at the offset
    // its header now gives.
    w.PadTo(old.raw_offset + raw_size);
    for (std::size_t i = l.resource_index + 1; i < l.sections.size(); ++i) {
        const Section& s = l.sections[i];
        // The bytes of the relocations are copied unchanged, as they do not depend on where their
        // own section lies.
        w.Write(std::string_view(image).substr(s.raw_offset, s.raw_size));
    }
    std::string checksum(4, '\0');
    Put(checksum, 0, 4, w.checksum());
    // Goes to the sink directly and not through the summing writer, whose sum is already final.
    out.WriteAt(l.optional + kChecksum, checksum);
}

// Builds the whole new image in memory, unlike WriteImage with a sink that passes the bytes on.
std::string ReplaceResources(const std::string& image, std::vector<Resource> resources) {
    StringSink sink;
    WriteImage(image, std::move(resources), sink);
    return std::move(sink.out);
}

// Computes what the checksum field should hold, without looking at what it holds now. The field
// has the same offset in both kinds of optional header, so the kind need not be read.
std::uint32_t ImageChecksum(const std::string& image) {
    const std::uint64_t field = Get(image, kNewHeaderOffset, 4) + kOptionalHeader + kChecksum;
    Checksum sum;
    for (std::uint64_t at = 0; at < image.size(); at += kCopyChunk) {
        std::string piece = image.substr(at, kCopyChunk);
        // The four bytes are tested one by one, because the field may lie across the border of two
        // pieces. They are cleared in the copy, and `image` stays as it is.
        for (std::uint64_t i = field; i < field + 4; ++i) {
            if (i >= at && i < at + piece.size()) piece[i - at] = '\0';
        }
        sum.Add(piece);
    }
    return sum.Value();
}

}  // namespace program_media
