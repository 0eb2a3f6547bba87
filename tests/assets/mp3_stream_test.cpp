// The shipped MP3, read from its own bytes: an ID3v2.4 tag in front, then a
// stream of MPEG-1 Layer III frames at 192 kbit/s, 44.1 kHz, joint stereo,
// about as long as the show.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "res_files.h"

namespace {

uint32_t Syncsafe(const uint8_t* p) {
    return uint32_t{p[0]} << 21 | uint32_t{p[1]} << 14 | uint32_t{p[2]} << 7 | p[3];
}

struct Mp3Summary {
    int id3_major = 0;
    std::set<std::string> id3_frames;
    size_t audio_start = 0;
    size_t frames = 0;
    size_t trailing_bytes = 0;    // after the last whole frame
    std::set<int> versions;       // 3 = MPEG-1
    std::set<int> layers;         // 1 = Layer III
    std::set<int> bitrates;       // kbit/s
    std::set<int> sample_rates;   // Hz
    std::set<int> channel_modes;  // 1 = joint stereo
};

Mp3Summary Summarise(const std::vector<uint8_t>& file) {
    static constexpr int kBitrates[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                          112, 128, 160, 192, 224, 256, 320, -1};
    static constexpr int kRates[4] = {44100, 48000, 32000, -1};
    Mp3Summary s;
    size_t pos = 0;
    if (file.size() >= 10 && file[0] == 'I' && file[1] == 'D' && file[2] == '3') {
        s.id3_major = file[3];
        size_t end = 10 + Syncsafe(&file[6]);
        for (size_t p = 10; p + 10 <= end && file[p] != 0; p += 10 + Syncsafe(&file[p + 4])) {
            s.id3_frames.insert(std::string(file.begin() + p, file.begin() + p + 4));
        }
        pos = end;
    }
    s.audio_start = pos;
    while (pos + 4 <= file.size()) {
        const uint8_t* h = &file[pos];
        if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0) break;
        int version = (h[1] >> 3) & 3, layer = (h[1] >> 1) & 3;
        int bitrate = kBitrates[h[2] >> 4], rate = kRates[(h[2] >> 2) & 3];
        int padding = (h[2] >> 1) & 1, mode = h[3] >> 6;
        s.versions.insert(version);
        s.layers.insert(layer);
        s.bitrates.insert(bitrate);
        s.sample_rates.insert(rate);
        s.channel_modes.insert(mode);
        if (version != 3 || layer != 1 || bitrate <= 0 || rate <= 0) break;
        size_t length = 144 * bitrate * 1000 / rate + padding;
        if (pos + length > file.size()) break;
        pos += length;
        ++s.frames;
    }
    s.trailing_bytes = file.size() - pos;
    return s;
}

const Mp3Summary& Music() {
    static const Mp3Summary summary = Summarise(ReadResBytes("music.mp3"));
    return summary;
}

TEST(MusicMp3, StartsWithAnId3v24TagNamingTitleAndArtist) {
    EXPECT_EQ(Music().id3_major, 4);
    EXPECT_TRUE(Music().id3_frames.count("TIT2")) << "no title";
    EXPECT_TRUE(Music().id3_frames.count("TPE1")) << "no artist";
}

TEST(MusicMp3, EveryFrameIsMpeg1LayerIii192kJointStereoAt44k) {
    EXPECT_EQ(Music().versions, std::set<int>{3});
    EXPECT_EQ(Music().layers, std::set<int>{1});
    EXPECT_EQ(Music().bitrates, std::set<int>{192});
    EXPECT_EQ(Music().sample_rates, std::set<int>{44100});
    EXPECT_EQ(Music().channel_modes, std::set<int>{1});
    EXPECT_EQ(Music().trailing_bytes, 0u) << "the stream does not run cleanly to the end";
}

TEST(MusicMp3, LastsAsLongAsTheShow) {
    double seconds = Music().frames * 1152.0 / 44100.0;
    EXPECT_NEAR(seconds, 219.0, 2.0);
}

}  // namespace
