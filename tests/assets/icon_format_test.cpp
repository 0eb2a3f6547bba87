// The shipped icon: two 16-colour images, 32x32 and 16x16, laid out as Windows
// expects (bitmap header with doubled height, palette, colour bits, mask).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "res_files.h"

namespace {

// Reads the icon's little-endian fields at fixed offsets and follows its two directory entries,
// each to its own bitmap header. Neither reader checks bounds, so the size assertions must come
// before the reads they cover. A running offset, carried from one image to the next, checks that
// the images are packed without gaps.
uint32_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8;
}
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return Le16(b, at) | Le16(b, at + 2) << 16;
}

struct Expected {
    int size;
    uint32_t bytes;  // header 40 + palette 64 + colour bits + mask
};

TEST(Icon, HasTwoSixteenColourImagesOfTheRightSizes) {
    const std::vector<uint8_t> ico = ReadResBytes("starshow.ico");
    ASSERT_GE(ico.size(), 6u + 2 * 16);
    EXPECT_EQ(Le16(ico, 0), 0u);
    EXPECT_EQ(Le16(ico, 2), 1u) << "not an icon";
    ASSERT_EQ(Le16(ico, 4), 2u);
    // Rows are padded to four bytes: 32 pixels take 16 colour bytes and 4 mask bytes, 744 bytes
    // for the image; 16 pixels take 8 and 4 (the mask padded from 2), 296 in all.
    const Expected expected[] = {{32, 40 + 64 + 512 + 128}, {16, 40 + 64 + 128 + 64}};
    uint32_t next_offset = 6 + 2 * 16;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].size);
        const size_t entry = 6 + 16 * i;
        EXPECT_EQ(ico[entry], expected[i].size);
        EXPECT_EQ(ico[entry + 1], expected[i].size);
        EXPECT_EQ(ico[entry + 2], 16) << "colour count";
        EXPECT_EQ(Le16(ico, entry + 4), 1u) << "planes";
        EXPECT_EQ(Le16(ico, entry + 6), 4u) << "bits per pixel";
        EXPECT_EQ(Le32(ico, entry + 8), expected[i].bytes);
        const uint32_t offset = Le32(ico, entry + 12);
        EXPECT_EQ(offset, next_offset);
        ASSERT_LE(offset + expected[i].bytes, ico.size());
        EXPECT_EQ(Le32(ico, offset), 40u) << "BITMAPINFOHEADER";
        EXPECT_EQ(Le32(ico, offset + 4), static_cast<uint32_t>(expected[i].size));
        EXPECT_EQ(Le32(ico, offset + 8), static_cast<uint32_t>(2 * expected[i].size));
        EXPECT_EQ(Le16(ico, offset + 12), 1u);
        EXPECT_EQ(Le16(ico, offset + 14), 4u);
        next_offset = offset + expected[i].bytes;
    }
    // 38 + 744 + 296 = 1078: nothing may follow the second image.
    EXPECT_EQ(ico.size(), next_offset);
}

}  // namespace
