// ID3v2.4 tags for MP3 files: building one from text frames, and finding the
// audio inside a file that may already carry ID3 tags.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace showgen {

struct TextFrame {
    std::string id;    // four characters, e.g. "TIT2" (title), "TPE1" (artist)
    std::string text;  // UTF-8
};

// A complete ID3v2.4 tag (header and frames, UTF-8 text, no padding).
// Throws std::invalid_argument on a malformed frame id.
std::vector<uint8_t> BuildId3v24Tag(const std::vector<TextFrame>& frames);

// The file without a leading ID3v2 tag (of any version) and a trailing ID3v1 tag.
std::span<const uint8_t> AudioWithoutTags(std::span<const uint8_t> file);

// The text frames of a leading ID3v2.3 or v2.4 tag, with its major version.
struct Id3v2Tag {
    int major_version;
    size_t size;  // bytes, header included
    std::vector<TextFrame> frames;
};
std::optional<Id3v2Tag> ReadId3v2Tag(std::span<const uint8_t> file);

}  // namespace showgen
