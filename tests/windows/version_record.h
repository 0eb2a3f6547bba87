#pragma once
// Reading a version record (a VS_VERSIONINFO resource) as Windows lays it out: a tree of blocks,
// each a length, a value length, a type, a UTF-16 key and a value, aligned to 4 bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace windows {

struct VersionBlock {
    std::string key;                  // ASCII keys only
    bool text = false;                // the value is a UTF-16 string
    std::vector<std::uint8_t> value;  // the value's bytes as stored
    std::vector<VersionBlock> children;

    const VersionBlock* Child(const std::string& name) const;
    // A text value without its terminating null, narrowed to ASCII.
    std::string Text() const;
};

// The root block, or nothing when the bytes do not hold a well-formed tree.
std::optional<VersionBlock> ParseVersionRecord(const std::vector<std::uint8_t>& bytes);

// The fixed part of the record, as 32-bit fields in their order.
struct FixedFileInfo {
    std::uint32_t signature, struct_version, file_version_ms, file_version_ls, product_version_ms,
        product_version_ls, flags_mask, flags, os, type, subtype, date_ms, date_ls;
};
std::optional<FixedFileInfo> ReadFixedFileInfo(const VersionBlock& root);

}  // namespace windows
