/*
 * Turns the bytes of a version record into a tree of blocks and reads values out of it.
 * ParseVersionRecord starts the recursive ParseBlock at offset 0, and one malformed block at any
 * depth makes the whole result empty. Blocks own copies of their bytes, so the tree outlives the
 * input, but a pointer from Child is good only while its parent's children stay in place.
 */
#include "version_record.h"

#include <cstring>

namespace windows {
namespace {

std::uint16_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::size_t Align4(std::size_t at) {
    // Rounds up: 6 gives 8, and 8 stays 8.
    return (at + 3) & ~std::size_t{3};
}

// Parses the block at `at`; offsets are aligned from the start of the record.
std::optional<VersionBlock> ParseBlock(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    if (at + 6 > bytes.size()) return std::nullopt;
    const std::size_t length = Word(bytes, at);
    const std::size_t value_length = Word(bytes, at + 2);
    const std::uint16_t type = Word(bytes, at + 4);
    const std::size_t end = at + length;
    // Six bytes are the header; requiring them also makes each child move the loop below forward.
    if (length < 6 || end > bytes.size() || type > 1) return std::nullopt;

    VersionBlock block;
    block.text = type == 1;
    std::size_t pos = at + 6;
    for (;; pos += 2) {
        if (pos + 2 > end) return std::nullopt;
        const std::uint16_t ch = Word(bytes, pos);
        if (ch == 0) break;
        block.key += static_cast<char>(ch);
    }
    pos = Align4(pos + 2);
    // A text value's length counts UTF-16 units, any other value's counts bytes.
    const std::size_t value_bytes = block.text ? value_length * 2 : value_length;
    if (pos + value_bytes > end) return std::nullopt;
    block.value.assign(bytes.begin() + static_cast<long>(pos),
                       bytes.begin() + static_cast<long>(pos + value_bytes));
    pos = Align4(pos + value_bytes);
    while (pos < end) {
        std::optional<VersionBlock> child = ParseBlock(bytes, pos);
        if (!child) return std::nullopt;
        pos = Align4(pos + Word(bytes, pos));
        block.children.push_back(std::move(*child));
    }
    return block;
}

}  // namespace

const VersionBlock* VersionBlock::Child(const std::string& name) const {
    for (const VersionBlock& child : children) {
        if (child.key == name) return &child;
    }
    return nullptr;
}

std::string VersionBlock::Text() const {
    std::string out;
    // An odd last byte is ignored, and the text ends at the first null or with the value.
    for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
        const std::uint16_t ch = static_cast<std::uint16_t>(value[i] | value[i + 1] << 8);
        if (ch == 0) break;
        out += static_cast<char>(ch);
    }
    return out;
}

std::optional<VersionBlock> ParseVersionRecord(const std::vector<std::uint8_t>& bytes) {
    std::optional<VersionBlock> root = ParseBlock(bytes, 0);
    // The length may leave out the final padding: 90 is accepted for 90 or 92 bytes.
    if (root && Word(bytes, 0) != bytes.size() && Align4(Word(bytes, 0)) != bytes.size()) {
        return std::nullopt;
    }
    return root;
}

std::optional<FixedFileInfo> ReadFixedFileInfo(const VersionBlock& root) {
    FixedFileInfo info;
    // Thirteen 32-bit fields make 52 bytes; any other size, an empty value included, gives
    // nothing.
    if (root.value.size() != sizeof info) return std::nullopt;
    std::memcpy(&info, root.value.data(), sizeof info);  // both little-endian
    return info;
}

}  // namespace windows
