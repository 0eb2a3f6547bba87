// The generators make the shipped files again: the frames text and the icon
// byte for byte, the music sample for sample (checked by its fingerprint, so
// no encoder is needed).
#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

#include "frames/choreography.h"
#include "icon/icon_art.h"
#include "music/render.h"
#include "res_files.h"
#include "show_format.h"
#include "temp_folder.h"

namespace {

using show_format::kFrameBytes;

// The SHA-256 of `bytes` in hex, by sha256sum, as tools/regenerate takes it.
std::string Sha256Hex(const std::vector<uint8_t>& bytes) {
    const test::TempFolder folder;
    const std::string path = folder.path() + "/music.pcm";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    FILE* sum = popen(("sha256sum '" + path + "'").c_str(), "r");
    if (sum == nullptr) return "";
    char hex[65] = {};
    const size_t got = fread(hex, 1, 64, sum);
    pclose(sum);
    return std::string(hex, got);
}

TEST(Generators, FramesTextIsReproducedByteForByte) {
    const std::string shipped = ReadResText("frames.txt");
    const std::string made = showgen::RenderFramesText();
    ASSERT_EQ(made.size(), shipped.size());
    if (made != shipped) {
        size_t at = 0;
        while (made[at] == shipped[at]) ++at;
        FAIL() << "first difference in frame " << at / kFrameBytes;
    }
}

TEST(Generators, IconIsReproducedByteForByte) {
    const auto made = showgen::EncodeIco(showgen::ParseIconArt(ReadResText("icon.txt")));
    EXPECT_EQ(made, ReadResBytes("starshow.ico"));
}

TEST(Generators, MusicIsReproducedSampleForSampleAtShowLoudness) {
    std::istringstream fingerprint(ReadResText("music.pcm.sha256"));
    std::string expected;
    fingerprint >> expected;
    ASSERT_EQ(expected.size(), 64u);

    const showgen::Master master = showgen::RenderMaster();
    EXPECT_EQ(master.samples.size(), size_t{show_format::kChannels} * show_format::kSampleRate *
                                         show_format::kPeriodSeconds);
    EXPECT_NEAR(master.loudness, showgen::kTargetLoudness, 0.2);
    EXPECT_LE(master.peak_db, showgen::kPeakCeilingDb + 0.01);
    EXPECT_EQ(Sha256Hex(showgen::PcmBytes(master.samples)), expected);
}

}  // namespace
