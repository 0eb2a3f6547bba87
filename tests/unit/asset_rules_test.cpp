// The rules that stop a build with assets the show cannot use.

#include "asset_rules.h"

#include <gtest/gtest.h>

#include "fixture_frames.h"
#include "show_format.h"

namespace {

using show_format::kFrameBytes;
using show_format::kLineBytes;

// A minimal MPEG-1 Layer III frame: 128 kbit/s, 44.1 kHz, no padding, 417 bytes.
std::string Mp3Frame(unsigned char second = 0xFB) {
    // The frame length is 144 * 128000 / 44100 = 417.96, rounded down to 417. The second byte
    // carries the layer: 0xFB says Layer III, and the LayerII case passes 0xFD.
    std::string f(417, '\0');
    f[0] = '\xFF';
    f[1] = static_cast<char>(second);
    f[2] = '\x90';
    f[3] = '\x64';
    return f;
}

std::string Id3Tag() {
    // The length 10 is given because the header holds zero bytes, at which a plain C string would
    // end. Its last byte is the size of the body, 5, so the whole tag takes 15 bytes.
    return std::string("ID3\x04\x00\x00\x00\x00\x00\x05", 10) + "abcde";
}

struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::uint64_t> fault_offset;  // none when the asset is good
    const char* fault_words;
};

// Two empty fixtures over the same Case let each rule have its own list of cases.
class FramesTextRule : public testing::TestWithParam<Case> {};
class Mp3StreamRule : public testing::TestWithParam<Case> {};

void ExpectVerdict(const Case& c, const std::optional<AssetFault>& fault) {
    // A fault where none is expected, or the reverse, ends the check here. Past this line both
    // optionals are set or both are empty, so testing one is enough before reading both.
    ASSERT_EQ(fault.has_value(), c.fault_offset.has_value()) << (fault ? fault->what : "");
    if (fault) {
        EXPECT_EQ(fault->offset, *c.fault_offset);
        EXPECT_NE(fault->what.find(c.fault_words), std::string::npos) << fault->what;
    }
}

TEST_P(FramesTextRule, Verdict) {
    ExpectVerdict(GetParam(), CheckFramesText(GetParam().bytes));
}
TEST_P(Mp3StreamRule, Verdict) {
    ExpectVerdict(GetParam(), CheckMp3Stream(GetParam().bytes));
}

std::string WithByte(std::string s, size_t at, char byte) {
    // `s` is a copy, so calls can be nested to change several bytes; `at` must lie within it.
    s[at] = byte;
    return s;
}

// GoogleTest builds test names from these, so each must be unique in its suite and free of spaces
// and punctuation.
const auto name = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(
    Cases, FramesTextRule,
    testing::Values(
        Case{"TwoFrames", fixture::FramesText(2), std::nullopt, ""},
        Case{"Empty", "", std::nullopt, ""},
        Case{"AnyTerminators", fixture::FramesText(2, std::string(2, '\0')), std::nullopt, ""},
        Case{"OneByteTooMany", fixture::FramesText(1) + "*", kFrameBytes, "not a whole multiple"},
        Case{"PartialFrame", fixture::FramesText(1).substr(0, 2000), 0, "2000"},
        Case{"NulInSecondFrame",
             WithByte(fixture::FramesText(2), kFrameBytes + kLineBytes * 2 + 5, '\0'),
             kFrameBytes + kLineBytes * 2 + 5, "frame 2, line 3, column 6"},
        // A line break inside a line would move the rest of the frame on a console; every other
        // byte is one cell (a blank where it is not printable ASCII).
        Case{"CarriageReturnInALine", WithByte(fixture::FramesText(1), kLineBytes + 7, '\r'),
             kLineBytes + 7, "CR character in frame 1, line 2, column 8"},
        Case{"LineFeedInALine", WithByte(fixture::FramesText(1), 79, '\n'), 79,
             "LF character in frame 1, line 1, column 80"},
        Case{"TabsControlAndHighBytesAreCells",
             WithByte(WithByte(WithByte(fixture::FramesText(1), 3, '\t'), 4, '\x1b'), 5, '\xe9'),
             std::nullopt, ""}),
    name);

// An empty file is a fault here, unlike in the frames text. The offset is where a frame was due:
// 15 after a lone tag, 417 after one good frame, 0 for a first frame cut to 200 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mp3StreamRule,
    testing::Values(Case{"ThreeFrames", Mp3Frame() + Mp3Frame() + Mp3Frame(), std::nullopt, ""},
                    Case{"TaggedTrack", Id3Tag() + Mp3Frame() + Mp3Frame() + Mp3Frame(),
                         std::nullopt, ""},
                    Case{"OneFrameTrack", Mp3Frame(), std::nullopt, ""},
                    Case{"Empty", "", 0, "no audio"}, Case{"TagOnly", Id3Tag(), 15, "no audio"},
                    Case{"WaveFile", "RIFF\x24\x00\x00\x00WAVEfmt " + std::string(400, 'x'), 0,
                         "no MPEG audio frame header"},
                    Case{"LayerII", Mp3Frame(0xFD) + Mp3Frame(0xFD), 0, "Layer II"},
                    Case{"GarbageAfterFirstFrame", Mp3Frame() + std::string(500, 'x'), 417,
                         "no MPEG audio frame header"},
                    Case{"TruncatedFirstFrame", Mp3Frame().substr(0, 200), 0, "truncated"}),
    name);

}  // namespace
