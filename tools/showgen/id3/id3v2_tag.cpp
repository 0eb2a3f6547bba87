/*
 * Builds, skips and reads ID3v2 tags held in memory. LeadingTagSize is the shared test for a tag
 * at the front: AudioWithoutTags cuts by its result until it is 0, and ReadId3v2Tag walks the
 * frames inside it. The audio returned is a view, so the caller's bytes must outlive it.
 */
#include "id3/id3v2_tag.h"

#include <stdexcept>

namespace showgen {
namespace {

// Sizes in ID3v2.4 headers use seven bits of each byte ("syncsafe").
void PutSyncsafe(std::vector<uint8_t>& out, uint32_t value) {
    // Four groups of seven bits hold 28 bits.
    if (value >= (1u << 28)) throw std::invalid_argument("ID3 tag too large");
    // Highest group first, top bit clear: 257 becomes 0, 0, 2, 1.
    for (int shift = 21; shift >= 0; shift -= 7) out.push_back((value >> shift) & 0x7f);
}

uint32_t GetSyncsafe(const uint8_t* p) {
    return uint32_t{p[0]} << 21 | uint32_t{p[1]} << 14 | uint32_t{p[2]} << 7 | p[3];
}

uint32_t GetBigEndian(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

bool IsFrameId(const std::string& id) {
    if (id.size() != 4) return false;
    for (char c : id) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Length of a leading ID3v2 tag, footer included, or 0.
size_t LeadingTagSize(std::span<const uint8_t> file) {
    if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return 0;
    size_t size = 10 + GetSyncsafe(&file[6]);
    // The stored size leaves out the ten-byte footer that this flag announces.
    if (file[3] == 4 && (file[5] & 0x10)) size += 10;
    // A tag that claims to run past the end counts as none, so callers can cut by this size.
    return size <= file.size() ? size : 0;
}

}  // namespace

std::vector<uint8_t> BuildId3v24Tag(const std::vector<TextFrame>& frames) {
    std::vector<uint8_t> body;
    for (const TextFrame& frame : frames) {
        if (!IsFrameId(frame.id) || frame.id[0] != 'T') {
            throw std::invalid_argument("not a text frame id: " + frame.id);
        }
        body.insert(body.end(), frame.id.begin(), frame.id.end());
        // The extra byte is the text encoding.
        PutSyncsafe(body, static_cast<uint32_t>(frame.text.size() + 1));
        body.push_back(0);  // no frame flags
        body.push_back(0);
        body.push_back(3);  // text encoding: UTF-8
        body.insert(body.end(), frame.text.begin(), frame.text.end());
    }
    std::vector<uint8_t> tag = {'I', 'D', '3', 4, 0, 0};
    // The size leaves out the ten-byte header itself.
    PutSyncsafe(tag, static_cast<uint32_t>(body.size()));
    tag.insert(tag.end(), body.begin(), body.end());
    return tag;
}

std::span<const uint8_t> AudioWithoutTags(std::span<const uint8_t> file) {
    // Some files carry more than one tag in front; drop them all.
    while (size_t size = LeadingTagSize(file)) file = file.subspan(size);
    if (file.size() >= 128 && file[file.size() - 128] == 'T' && file[file.size() - 127] == 'A' &&
        file[file.size() - 126] == 'G') {
        file = file.first(file.size() - 128);
    }
    return file;
}

std::optional<Id3v2Tag> ReadId3v2Tag(std::span<const uint8_t> file) {
    size_t size = LeadingTagSize(file);
    if (size == 0 || (file[3] != 3 && file[3] != 4)) return std::nullopt;
    Id3v2Tag tag{file[3], size, {}};
    // Leaves out any footer, so it is not read as a frame.
    size_t end = 10 + GetSyncsafe(&file[6]);
    size_t pos = 10;
    while (pos + 10 <= end) {
        std::string id(file.begin() + pos, file.begin() + pos + 4);
        if (!IsFrameId(id)) break;  // padding
        // Version 2.3 uses plain 32-bit frame sizes: bytes 0, 0, 2, 1 mean 513 there but 257 in
        // version 2.4.
        uint32_t length =
            tag.major_version == 4 ? GetSyncsafe(&file[pos + 4]) : GetBigEndian(&file[pos + 4]);
        if (pos + 10 + length > end) return std::nullopt;
        if (id[0] == 'T' && length >= 1) {
            // Skips the ten-byte frame header and the encoding byte; the test above keeps length -
            // 1 from wrapping.
            auto text = file.subspan(pos + 11, length - 1);
            std::string value(text.begin(), text.end());
            while (!value.empty() && value.back() == '\0') value.pop_back();
            tag.frames.push_back({id, value});
        }
        pos += 10 + length;
    }
    return tag;
}

}  // namespace showgen
