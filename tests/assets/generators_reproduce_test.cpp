// The generators make the shipped files again: the frames text, the music's band levels and
// the icon byte for byte, the music sample for sample (checked by its fingerprint, so no
// encoder is needed).
#include <gtest/gtest.h>
#include <stdio.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "frames/choreography.h"
#include "icon/icon_art.h"
#include "music/band_levels.h"
#include "music/loudness.h"
#include "music/render.h"
#include "res_files.h"
#include "show_format.h"
#include "temp_folder.h"
#include "timeline/show_clock.h"

namespace {

using show_format::kFrameBytes;

// The SHA-256 of `bytes` in hex, by sha256sum, as tools/regenerate takes it.
std::string Sha256Hex(const std::vector<uint8_t>& bytes) {
    const test::TempFolder folder;
    const std::string path = folder.path() + "/music.pcm";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before sha256sum opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    FILE* sum = popen(("sha256sum '" + path + "'").c_str(), "r");
    if (sum == nullptr) return "";
    // The tool prints 64 hex digits and then the file's name; only the digits are read. If it
    // prints less, the shorter string fails the comparison with the expected fingerprint.
    char hex[65] = {};
    const size_t got = fread(hex, 1, 64, sum);
    pclose(sum);
    return std::string(hex, got);
}

TEST(Generators, FramesTextIsReproducedByteForByte) {
    const std::string shipped = ReadResText("frames.txt");
    // Starts from the shipped band levels rather than freshly measured ones, so this test needs no
    // music rendering. The music test checks that those levels are reproduced too.
    const std::string made =
        showgen::RenderFramesText(showgen::ParseBands(ReadResText("music_bands.txt")));
    ASSERT_EQ(made.size(), shipped.size());
    if (made != shipped) {
        // The search needs no bound: the sizes are equal by now and the texts differ, so it stops
        // inside both. Byte 5,000 would be reported as frame 2, counting from 0.
        size_t at = 0;
        while (made[at] == shipped[at]) ++at;
        FAIL() << "first difference in frame " << at / kFrameBytes;
    }
}

TEST(Generators, IconIsReproducedByteForByte) {
    const auto made = showgen::EncodeIco(showgen::ParseIconArt(ReadResText("icon.txt")));
    EXPECT_EQ(made, ReadResBytes("starshow.ico"));
}

TEST(Generators, MusicAndItsBandLevelsAreReproducedAtShowLoudness) {
    std::istringstream fingerprint(ReadResText("music.pcm.sha256"));
    // Extraction stops at white space, so just the first word of the file is compared. The length
    // check matters because an empty expectation would equal the empty string that Sha256Hex
    // returns when the tool cannot be started.
    std::string expected;
    fingerprint >> expected;
    ASSERT_EQ(expected.size(), 64u);

    const showgen::Master master = showgen::RenderMaster();
    // Left and right samples are counted separately: 2 x 44,100 x 219 = 19,315,800. The first
    // factor is a size_t, so the product is too.
    EXPECT_EQ(master.samples.size(), size_t{show_format::kChannels} * show_format::kSampleRate *
                                         show_format::kPeriodSeconds);
    // Loudness may miss its target by 0.2 either way, while the peak has an upper limit only.
    EXPECT_NEAR(master.loudness, showgen::kTargetLoudness, 0.2);
    EXPECT_LE(master.peak_db, showgen::kPeakCeilingDb + 0.01);
    EXPECT_EQ(Sha256Hex(showgen::PcmBytes(master.samples)), expected);
    EXPECT_EQ(showgen::BandsText(showgen::MeasureBands(master.samples)),
              ReadResText("music_bands.txt"));
}

// The piece has contrast: the climax stands out above the first theme, the breakdown and the
// reprise fall well below it, and the sides are not one mono signal.
TEST(Generators, MusicRisesToItsClimaxInAWideStereoImage) {
    const showgen::Master master = showgen::RenderMaster();
    // Takes one channel of a section out of the interleaved samples, where moment i has its left
    // sample at 2i and its right at 2i + 1. Dividing by 32768 brings 16-bit values into the range
    // from -1 up to just under 1.
    auto side = [&](int channel, const showgen::SectionSpan& span) {
        size_t from = size_t(showgen::BarSeconds(span.first_bar) * show_format::kSampleRate);
        size_t to =
            size_t(showgen::BarSeconds(span.first_bar + span.bar_count) * show_format::kSampleRate);
        std::vector<float> out;
        for (size_t i = from; i < to; ++i)
            out.push_back(master.samples[2 * i + channel] / 32768.0f);
        return out;
    };
    // Measures the first span listed for the section, both sides together, and gives 0.0 when no
    // span has it.
    auto loudness = [&](showgen::Section section) {
        for (const showgen::SectionSpan& span : showgen::kSections) {
            if (span.section == section) {
                return showgen::IntegratedLoudness(side(0, span), side(1, span),
                                                   show_format::kSampleRate);
            }
        }
        return 0.0;
    };
    // The sections are compared with the climax by difference, so a change of level that is the
    // same throughout the piece does not affect these checks.
    const double climax = loudness(showgen::Section::kClimax);
    EXPECT_GE(climax, loudness(showgen::Section::kThemeA) + 2);
    EXPECT_LE(loudness(showgen::Section::kBreakdown), climax - 3);
    EXPECT_LE(loudness(showgen::Section::kReprise), climax - 3);

    // The quotient is 1 when both sides are identical and near 0 when they are unrelated; scaling
    // one side by a positive factor leaves it unchanged. Thus a mono signal merely louder on one
    // side still gives 1 and fails. The sums are doubles because millions of squared 16-bit
    // samples would overflow a 32-bit integer.
    double ll = 0, rr = 0, lr = 0;
    for (size_t i = 0; i < master.samples.size(); i += 2) {
        double l = master.samples[i], r = master.samples[i + 1];
        ll += l * l, rr += r * r, lr += l * r;
    }
    EXPECT_LE(lr / std::sqrt(ll * rr), 0.7) << "left/right correlation";
}

}  // namespace
