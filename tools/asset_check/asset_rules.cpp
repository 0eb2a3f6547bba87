#include "asset_rules.h"

#include <array>

namespace {

constexpr std::uint64_t kColumns = 80;
constexpr std::uint64_t kLineBytes = kColumns + 2;
constexpr std::uint64_t kFrameBytes = kLineBytes * 30;

std::uint8_t At(std::string_view bytes, std::uint64_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

struct FrameHeader {
    int version;  // 1 for MPEG-1, 2 for MPEG-2, 25 for MPEG-2.5
    int layer;    // 1, 2 or 3
    int sample_rate;
    std::uint64_t length;  // bytes, header included
};

std::optional<FrameHeader> ParseFrameHeader(std::string_view bytes, std::uint64_t at) {
    if (at + 4 > bytes.size()) return std::nullopt;
    const std::uint32_t h = (std::uint32_t{At(bytes, at)} << 24) |
                            (std::uint32_t{At(bytes, at + 1)} << 16) |
                            (std::uint32_t{At(bytes, at + 2)} << 8) | At(bytes, at + 3);
    if ((h >> 21) != 0x7FF) return std::nullopt;
    const int version_bits = (h >> 19) & 3;
    const int layer_bits = (h >> 17) & 3;
    const int bitrate_index = (h >> 12) & 15;
    const int rate_index = (h >> 10) & 3;
    const int padding = (h >> 9) & 1;
    if (version_bits == 1 || layer_bits == 0 || bitrate_index == 0 || bitrate_index == 15 ||
        rate_index == 3) {
        return std::nullopt;
    }
    FrameHeader f{};
    f.version = version_bits == 3 ? 1 : version_bits == 2 ? 2 : 25;
    f.layer = 4 - layer_bits;
    static constexpr std::array<int, 3> kRates = {44100, 48000, 32000};
    f.sample_rate = kRates[rate_index] / (f.version == 1 ? 1 : f.version == 2 ? 2 : 4);
    static constexpr int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    const int kbps = kBitrates[f.version == 1 ? 0 : 1][f.layer - 1][bitrate_index];
    if (f.layer == 1) {
        f.length = static_cast<std::uint64_t>((12 * kbps * 1000 / f.sample_rate + padding) * 4);
    } else {
        const int per_frame = (f.layer == 3 && f.version != 1) ? 72 : 144;
        f.length = static_cast<std::uint64_t>(per_frame * kbps * 1000 / f.sample_rate + padding);
    }
    return f;
}

// Size of the ID3v2 tag starting at `at`, or 0 when there is none.
std::uint64_t Id3v2TagSize(std::string_view bytes, std::uint64_t at) {
    if (at + 10 > bytes.size() || bytes.substr(at, 3) != "ID3") return 0;
    std::uint64_t size = 0;
    for (int i = 6; i < 10; ++i) {
        if (At(bytes, at + i) & 0x80) return 0;
        size = (size << 7) | At(bytes, at + i);
    }
    const bool footer = (At(bytes, at + 5) & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

}  // namespace

std::optional<AssetFault> CheckFramesText(std::string_view bytes) {
    const std::uint64_t whole = bytes.size() - bytes.size() % kFrameBytes;
    for (std::uint64_t i = 0; i < whole; ++i) {
        if (i % kLineBytes < kColumns && bytes[i] == '\0') {
            const std::uint64_t frame = i / kFrameBytes;
            const std::uint64_t line = i % kFrameBytes / kLineBytes;
            return AssetFault{i, "NUL character in frame " + std::to_string(frame + 1) + ", line " +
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

std::optional<AssetFault> CheckMp3Stream(std::string_view bytes) {
    std::uint64_t at = 0;
    while (std::uint64_t tag = Id3v2TagSize(bytes, at)) at += tag;
    if (at >= bytes.size()) {
        return AssetFault{at, "not an MP3 stream: no audio after " +
                                  std::string(at == 0 ? "the start" : "the ID3 tag")};
    }
    // The first frames must chain: each header leads to the next one (or to the end).
    constexpr int kFramesToFollow = 3;
    std::optional<FrameHeader> first;
    for (int n = 0; n < kFramesToFollow && at < bytes.size(); ++n) {
        std::optional<FrameHeader> f = ParseFrameHeader(bytes, at);
        if (!f) {
            return AssetFault{at, "not an MP3 stream: no MPEG audio frame header here"};
        }
        if (f->layer != 3) {
            return AssetFault{at, "not an MP3 stream: MPEG audio Layer " +
                                      std::string(f->layer == 1 ? "I" : "II") +
                                      " frame, not Layer III"};
        }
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
