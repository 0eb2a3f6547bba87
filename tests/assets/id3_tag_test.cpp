// The ID3v2.4 tagger used for the show's MP3 (and any later show's).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "id3/id3v2_tag.h"

namespace {

using showgen::TextFrame;

// Builds a tag and reads it back, tries frame ids that must be refused, and strips tags from
// around a few audio bytes. A round trip only shows that builder and reader agree, so the header's
// opening and size bytes are also checked directly.
std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(Id3Tag, RoundTripsTextFramesInAVersion4Header) {
    // 300 characters do not fit in one seven-bit size byte, and the last text is not plain ASCII.
    const std::vector<TextFrame> frames = {{"TIT2", "Starshow"},
                                           {"TPE1", "The Starshow Band"},
                                           {"TALB", std::string(300, 'x')},
                                           {"TCON", "Électronique"}};
    const std::vector<uint8_t> tag = showgen::BuildId3v24Tag(frames);
    ASSERT_GE(tag.size(), 10u);
    // The length 5 is given because the literal holds a zero byte, where a plain C string would
    // end.
    EXPECT_EQ(std::string(tag.begin(), tag.begin() + 5), std::string("ID3\x04\x00", 5));
    for (size_t i = 6; i < 10; ++i) EXPECT_LT(tag[i], 0x80) << "size byte " << i << " not syncsafe";

    const auto read = showgen::ReadId3v2Tag(tag);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->major_version, 4);
    EXPECT_EQ(read->size, tag.size());
    ASSERT_EQ(read->frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(read->frames[i].id, frames[i].id);
        EXPECT_EQ(read->frames[i].text, frames[i].text);
    }
}

TEST(Id3Tag, RejectsIdsThatAreNotTextFrames) {
    // In turn: too short, lower case, not starting with T, too long.
    for (const char* id : {"TIT", "tit2", "APIC", "TIT22"}) {
        EXPECT_THROW(showgen::BuildId3v24Tag({{id, "x"}}), std::invalid_argument) << id;
    }
}

TEST(Id3Tag, FindsTheAudioBehindOldTags) {
    const std::vector<uint8_t> audio = {0xff, 0xfb, 0x90, 0x64, 1, 2, 3};
    // A ten-byte header whose size field says 4, then 4 zero bytes of padding, so the audio starts
    // at byte 14.
    std::vector<uint8_t> v23 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0};
    std::vector<uint8_t> v1 = Bytes("TAG");
    // An ID3v1 tag is the last 128 bytes of its file.
    v1.resize(128, ' ');
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases = {
        {"bare", audio}, {"v2.3 in front", v23}, {"v1 behind", audio}, {"both", v23}};
    cases[1].file.insert(cases[1].file.end(), audio.begin(), audio.end());
    cases[2].file.insert(cases[2].file.end(), v1.begin(), v1.end());
    cases[3].file.insert(cases[3].file.end(), audio.begin(), audio.end());
    cases[3].file.insert(cases[3].file.end(), v1.begin(), v1.end());
    for (const Case& c : cases) {
        auto found = showgen::AudioWithoutTags(c.file);
        EXPECT_EQ(std::vector<uint8_t>(found.begin(), found.end()), audio) << c.what;
    }
}

}  // namespace
