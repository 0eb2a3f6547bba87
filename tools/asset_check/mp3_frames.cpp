/*
 * Decodes the bit fields of MPEG audio headers into a frame length, which is what lets a caller
 * step from one frame to the next without decoding sound. The tag reader gives the same kind of
 * step over ID3v2 data. Both answer "nothing here" when too few bytes remain, so callers may probe
 * any offset up to the end.
 */
#include "mp3_frames.h"

#include <array>

namespace {

// The cast stops a byte of 0x80 or more from being sign-extended when widened, which would set the
// higher bits of the header word. The caller checks the range first.
std::uint8_t At(std::string_view bytes, std::uint64_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

}  // namespace

std::optional<Mp3FrameHeader> ParseMp3FrameHeader(std::string_view bytes, std::uint64_t at) {
    if (at + 4 > bytes.size()) return std::nullopt;
    const std::uint32_t h = (std::uint32_t{At(bytes, at)} << 24) |
                            (std::uint32_t{At(bytes, at + 1)} << 16) |
                            (std::uint32_t{At(bytes, at + 2)} << 8) | At(bytes, at + 3);
    // A frame starts with eleven set bits; the reserved field values are refused below, before
    // they can index the tables.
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
    Mp3FrameHeader f{};
    f.version = version_bits == 3 ? 1 : version_bits == 2 ? 2 : 25;
    f.layer = 4 - layer_bits;
    f.channel_mode = (h >> 6) & 3;
    static constexpr std::array<int, 3> kRates = {44100, 48000, 32000};
    // The table holds MPEG-1 rates; 44100 becomes 22050 for MPEG-2 and 11025 for MPEG-2.5.
    f.sample_rate = kRates[rate_index] / (f.version == 1 ? 1 : f.version == 2 ? 2 : 4);
    static constexpr int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    f.bitrate_kbps = kBitrates[f.version == 1 ? 0 : 1][f.layer - 1][bitrate_index];
    if (f.layer == 1) {
        f.length =
            static_cast<std::uint64_t>((12 * f.bitrate_kbps * 1000 / f.sample_rate + padding) * 4);
    } else {
        const int per_frame = (f.layer == 3 && f.version != 1) ? 72 : 144;
        // MPEG-1 Layer III at 128 kbps and 44100 Hz gives 144 * 128000 / 44100 = 417 bytes, or 418
        // with padding. The division must round down before the padding is added.
        f.length =
            static_cast<std::uint64_t>(per_frame * f.bitrate_kbps * 1000 / f.sample_rate + padding);
    }
    return f;
}

std::uint64_t Id3v2TagSize(std::string_view bytes, std::uint64_t at) {
    if (at + 10 > bytes.size() || bytes.substr(at, 3) != "ID3") return 0;
    std::uint64_t size = 0;
    for (int i = 6; i < 10; ++i) {
        // Size bytes carry seven bits each, so a set top bit means this is no tag: 00 00 02 01
        // reads as 2 * 128 + 1 = 257.
        if (At(bytes, at + i) & 0x80) return 0;
        size = (size << 7) | At(bytes, at + i);
    }
    const bool footer = (At(bytes, at + 5) & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

std::vector<Mp3FrameHeader> WalkMp3Frames(std::string_view bytes, std::uint64_t at,
                                          std::uint64_t& stopped_at) {
    std::vector<Mp3FrameHeader> frames;
    while (std::optional<Mp3FrameHeader> f = ParseMp3FrameHeader(bytes, at)) {
        // A frame cut off by the end is not counted, and stopped_at then points at its header.
        if (at + f->length > bytes.size()) break;
        frames.push_back(*f);
        at += f->length;
    }
    stopped_at = at;
    return frames;
}
