// The shipped MP3, read from its own bytes: an ID3v2.4 tag in front, then a
// stream of MPEG-1 Layer III frames at 192 kbit/s, 44.1 kHz, joint stereo,
// about as long as the show.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "mp3_frames.h"
#include "res_files.h"
#include "show_format.h"

namespace {

// Walks the tag and then the audio frames, gathering the distinct values seen into sets, which the
// tests compare with the single value allowed. Tag and frame sizes are stored as four bytes of
// seven bits each, joined here: 0, 0, 2, 1 gives 2 * 128 + 1 = 257.
uint32_t Syncsafe(const uint8_t* p) {
    return uint32_t{p[0]} << 21 | uint32_t{p[1]} << 14 | uint32_t{p[2]} << 7 | p[3];
}

struct Mp3Summary {
    int id3_major = 0;
    std::set<std::string> id3_frames;
    size_t frames = 0;
    uint64_t trailing_bytes = 0;  // after the last whole frame
    std::set<int> versions;       // 1 = MPEG-1
    std::set<int> layers;         // 3 = Layer III
    std::set<int> bitrates;       // kbit/s
    std::set<int> sample_rates;   // Hz
    std::set<int> channel_modes;  // 1 = joint stereo
};

Mp3Summary Summarise(const std::vector<uint8_t>& file) {
    Mp3Summary s;
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    // 0 means no tag, and the major version then stays 0.
    const uint64_t audio_start = Id3v2TagSize(bytes, 0);
    if (audio_start > 0) {
        s.id3_major = file[3];
        // Frames begin after the ten-byte tag header, each with a ten-byte header of its own that
        // its size leaves out; a zero where an id should start is padding.
        for (size_t p = 10; p + 10 <= audio_start && file[p] != 0;
             p += 10 + Syncsafe(&file[p + 4])) {
            s.id3_frames.insert(std::string(file.begin() + p, file.begin() + p + 4));
        }
    }
    uint64_t stopped_at = 0;
    for (const Mp3FrameHeader& f : WalkMp3Frames(bytes, audio_start, stopped_at)) {
        s.versions.insert(f.version);
        s.layers.insert(f.layer);
        s.bitrates.insert(f.bitrate_kbps);
        s.sample_rates.insert(f.sample_rate);
        s.channel_modes.insert(f.channel_mode);
        ++s.frames;
    }
    s.trailing_bytes = file.size() - stopped_at;
    return s;
}

const Mp3Summary& Music() {
    // Parsed on first use and shared by the tests.
    static const Mp3Summary summary = Summarise(ReadResBytes("music.mp3"));
    return summary;
}

TEST(MusicMp3, StartsWithAnId3v24TagNamingTitleAndArtist) {
    EXPECT_EQ(Music().id3_major, 4);
    EXPECT_TRUE(Music().id3_frames.count("TIT2")) << "no title";
    EXPECT_TRUE(Music().id3_frames.count("TPE1")) << "no artist";
}

TEST(MusicMp3, EveryFrameIsMpeg1LayerIii192kJointStereoAt44k) {
    // Comparing whole sets also fails a stream with no frames, since the set would be empty.
    EXPECT_EQ(Music().versions, std::set<int>{1});
    EXPECT_EQ(Music().layers, std::set<int>{3});
    EXPECT_EQ(Music().bitrates, std::set<int>{192});
    EXPECT_EQ(Music().sample_rates, std::set<int>{show_format::kSampleRate});
    EXPECT_EQ(Music().channel_modes, std::set<int>{1});
    EXPECT_EQ(Music().trailing_bytes, 0u) << "the stream does not run cleanly to the end";
}

TEST(MusicMp3, LastsAsLongAsTheShow) {
    // An MPEG-1 Layer III frame holds 1152 samples per channel, about 26 ms at 44.1 kHz.
    double seconds = Music().frames * 1152.0 / show_format::kSampleRate;
    EXPECT_NEAR(seconds, show_format::kPeriodSeconds, 2.0);
}

}  // namespace
