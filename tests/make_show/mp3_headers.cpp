/*
 * Steps through MPEG audio by the frames' own lengths: a header yields its frame's size, and the
 * size leads to the next header. ReadMp3Frames accepts a frame when ParseHeader does and the file
 * holds it whole; otherwise the walk ends there, with no search for a later frame. Id3v2Size gives
 * the offset to start from.
 */
#include "mp3_headers.h"

namespace maketest {

namespace {

// Bit rates of MPEG-1 Layer III and of MPEG-2/2.5 Layer III, by index.
constexpr int kMpeg1Layer3Kbps[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                      112, 128, 160, 192, 224, 256, 320, -1};
constexpr int kMpeg2Layer3Kbps[16] = {0,  8,  16, 24,  32,  40,  48,  56,
                                      64, 80, 96, 112, 128, 144, 160, -1};
constexpr int kMpeg1Rates[4] = {44100, 48000, 32000, -1};

bool ParseHeader(const uint8_t* h, Mp3Frame& frame) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    const int version_bits = (h[1] >> 3) & 3;
    const int layer_bits = (h[1] >> 1) & 3;
    if (version_bits == 1 || layer_bits == 0) return false;
    frame.version = version_bits == 3 ? 1 : version_bits == 2 ? 2 : 25;
    frame.layer = 4 - layer_bits;
    if (frame.layer != 3) return false;  // only Layer III sizes are worked out here
    const int bitrate_index = h[2] >> 4;
    const int rate_index = (h[2] >> 2) & 3;
    frame.bitrate_kbps =
        frame.version == 1 ? kMpeg1Layer3Kbps[bitrate_index] : kMpeg2Layer3Kbps[bitrate_index];
    const int rate = kMpeg1Rates[rate_index];
    // Free bit rate (0) tells no frame size and -1 marks a reserved index, so the walk could not
    // go on from either.
    if (frame.bitrate_kbps <= 0 || rate < 0) return false;
    frame.sample_rate = frame.version == 1 ? rate : frame.version == 2 ? rate / 2 : rate / 4;
    frame.channel_mode = h[3] >> 6;
    const int padding = (h[2] >> 1) & 1;
    const int samples = frame.version == 1 ? 1152 : 576;
    // At 192 kbit/s and 44.1 kHz, 144 * 192000 / 44100 is cut to 626; the padding bit makes it
    // 627.
    frame.size =
        static_cast<size_t>(samples / 8 * frame.bitrate_kbps * 1000 / frame.sample_rate + padding);
    return true;
}

}  // namespace

size_t Id3v2Size(std::string_view file) {
    if (file.size() < 10 || file.substr(0, 3) != "ID3") return 0;
    size_t size = 0;
    // Size bytes carry seven bits each: 0, 0, 2, 1 give 2 * 128 + 1 = 257, returned as 267.
    for (int i = 6; i < 10; ++i) size = size << 7 | (static_cast<uint8_t>(file[i]) & 0x7F);
    return size + 10;
}

std::vector<Mp3Frame> ReadMp3Frames(std::string_view file, size_t offset, size_t& stopped_at) {
    std::vector<Mp3Frame> frames;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    while (offset + 4 <= file.size()) {
        Mp3Frame frame;
        if (!ParseHeader(bytes + offset, frame) || offset + frame.size > file.size()) break;
        frames.push_back(frame);
        offset += frame.size;
    }
    stopped_at = offset;
    return frames;
}

}  // namespace maketest
