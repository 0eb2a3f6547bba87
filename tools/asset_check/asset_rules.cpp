/*
 * Three independent rules, one for each kind of asset, return the first fault met or nothing when
 * the bytes pass. The two fixed-size formats are measured by rounding the length down to whole
 * records, so the offset of a size fault is where the partial record begins. The music rule skips
 * leading tags and then follows a short chain of frame headers from mp3_frames, where a wrong
 * guess about one frame's length shows up as a missing header at the next.
 */
#include "asset_rules.h"

#include "mp3_frames.h"
#include "show_format.h"

using show_format::kColumns;
using show_format::kFrameBytes;
using show_format::kFrameColourBytes;
using show_format::kLineBytes;

std::optional<AssetFault> CheckFramesText(std::string_view bytes) {
    // With 5,000 bytes and frames of 2,460, whole is 4,920: two frames are scanned and the 80
    // bytes left over are reported by size alone, after any character fault.
    const std::uint64_t whole = bytes.size() - bytes.size() % kFrameBytes;
    // A NUL would end the frame's text where the program prints it; a CR or LF would move the
    // rest of the frame on a console. Every other byte is one cell.
    for (std::uint64_t i = 0; i < whole; ++i) {
        const char* name = bytes[i] == '\0'   ? "NUL"
                           : bytes[i] == '\r' ? "CR"
                           : bytes[i] == '\n' ? "LF"
                                              : nullptr;
        if (i % kLineBytes < kColumns && name != nullptr) {
            const std::uint64_t frame = i / kFrameBytes;
            const std::uint64_t line = i % kFrameBytes / kLineBytes;
            return AssetFault{i, std::string(name) + " character in frame " +
                                     std::to_string(frame + 1) + ", line " +
                                     std::to_string(line + 1) + ", column " +
                                     std::to_string(i % kLineBytes + 1)};
        }
    }
    if (whole != bytes.size()) {
        return AssetFault{whole, "size " + std::to_string(bytes.size()) +
                                     " is not a whole multiple of " + std::to_string(kFrameBytes) +
                                     " bytes (a partial frame starts here)"};
    }
    return std::nullopt;
}

std::optional<AssetFault> CheckCellColours(std::string_view bytes) {
    const std::uint64_t whole = bytes.size() - bytes.size() % kFrameColourBytes;
    if (whole == bytes.size()) return std::nullopt;
    return AssetFault{whole, "size " + std::to_string(bytes.size()) +
                                 " is not a whole multiple of " +
                                 std::to_string(kFrameColourBytes) + " bytes (a frame's colours)"};
}

std::optional<AssetFault> CheckMp3Stream(std::string_view bytes) {
    std::uint64_t at = 0;
    while (std::uint64_t tag = Id3v2TagSize(bytes, at)) at += tag;
    // A tag's size is what its header claims, so at can land beyond the end as well as on it;
    // empty input arrives here with at still 0.
    if (at >= bytes.size()) {
        return AssetFault{at, "not an MP3 stream: no audio after " +
                                  std::string(at == 0 ? "the start" : "the ID3 tag")};
    }
    // The first frames must chain: each header leads to the next one (or to the end).
    constexpr int kFramesToFollow = 3;
    std::optional<Mp3FrameHeader> first;
    // A track shorter than three frames passes if its last frame ends exactly at the end of the
    // bytes.
    for (int n = 0; n < kFramesToFollow && at < bytes.size(); ++n) {
        std::optional<Mp3FrameHeader> f = ParseMp3FrameHeader(bytes, at);
        if (!f) {
            return AssetFault{at, "not an MP3 stream: no MPEG audio frame header here"};
        }
        if (f->layer != 3) {
            return AssetFault{at, "not an MP3 stream: MPEG audio Layer " +
                                      std::string(f->layer == 1 ? "I" : "II") +
                                      " frame, not Layer III"};
        }
        // Bitrate is left out of the comparison because it may vary from frame to frame in a valid
        // stream.
        if (first && (f->version != first->version || f->sample_rate != first->sample_rate)) {
            return AssetFault{at, "not an MP3 stream: frame parameters change"};
        }
        if (!first) first = f;
        if (at + f->length > bytes.size()) {
            return AssetFault{at, "not an MP3 stream: truncated MPEG audio frame"};
        }
        at += f->length;
    }
    return std::nullopt;
}
