/*
 * Packs two-colour frames into a looping GIF. Each frame after the first stores only the rectangle
 * that changed since the one before, so a viewer has to leave earlier frames standing. The
 * rectangle's pixels are compressed into variable-width codes, packed into bytes from the lowest
 * bit up, and cut into the short blocks the format demands.
 */
#include "preview/gif_writer.h"

#include <algorithm>
#include <array>

namespace showgen {
namespace {

constexpr int kMinCodeSize = 2;  // GIF's smallest, enough for our two colours

class BitWriter {
  public:
    // New bits go above those still waiting. At most 7 wait between calls, so a 12-bit code needs
    // 19 of the 32 bits.
    void Put(uint32_t code, int bits) {
        buffer_ |= code << count_;
        count_ += bits;
        while (count_ >= 8) {
            bytes.push_back(buffer_ & 0xff);
            buffer_ >>= 8;
            count_ -= 8;
        }
    }
    // Pads the last partial byte with zero bits.
    void Flush() {
        if (count_ > 0) bytes.push_back(buffer_ & 0xff);
        buffer_ = 0;
        count_ = 0;
    }
    std::vector<uint8_t> bytes;

  private:
    uint32_t buffer_ = 0;
    int count_ = 0;
};

void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

}  // namespace

// Symbols must be below 4, the width of a table row. The input 0 0 0 0 gives the codes 4 (clear),
// 0, 6, 0, 5 (end), where 6 stands for "0 0".
std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& indices) {
    const uint32_t clear = 1u << kMinCodeSize, end = clear + 1;
    // next[code][symbol]: the code for the string `code` followed by `symbol`.
    std::vector<std::array<uint16_t, 4>> next(4096);
    uint32_t last_code = end;
    int code_size = kMinCodeSize + 1;
    BitWriter out;
    auto reset = [&] {
        for (auto& entry : next) entry.fill(0);
        last_code = end;
        code_size = kMinCodeSize + 1;
    };
    out.Put(clear, code_size);
    reset();
    if (indices.empty()) {
        out.Put(end, code_size);
        out.Flush();
        return out.bytes;
    }
    uint32_t current = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        uint8_t symbol = indices[i];
        // Zero can mean "no entry" because new codes start at 6, after clear and end.
        if (uint16_t known = next[current][symbol]) {
            current = known;
            continue;
        }
        out.Put(current, code_size);
        next[current][symbol] = static_cast<uint16_t>(++last_code);
        // The decoder adds each entry one code later than this side, so the width grows when code
        // 8 has been assigned, not 7.
        if (last_code >= (1u << code_size)) ++code_size;
        // Codes stop at 12 bits. The clear code must go out at the old width, before reset()
        // narrows it.
        if (last_code == 4095) {
            out.Put(clear, code_size);
            reset();
        }
        current = symbol;
    }
    out.Put(current, code_size);
    out.Put(end, code_size);
    out.Flush();
    return out.bytes;
}

// Frames must share the size of the first and hold palette indices 0 or 1. No frames gives a 1 by
// 1 GIF without images.
std::vector<uint8_t> EncodeGif(const std::vector<Raster>& frames, int delay_cs) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    const int width = frames.empty() ? 1 : frames[0].width;
    const int height = frames.empty() ? 1 : frames[0].height;
    Put16(out, width);
    Put16(out, height);
    out.insert(out.end(), {0x80, 0, 0});              // global table of 2 colours
    out.insert(out.end(), {0, 0, 0, 255, 255, 255});  // black, white
    // Loop forever.
    out.insert(out.end(), {0x21, 0xff, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3,
                           1, 0, 0, 0});
    const Raster* previous = nullptr;
    for (const Raster& frame : frames) {
        // The rectangle that differs from the frame before (all of it at first).
        int x0 = 0, y0 = 0, x1 = width, y1 = height;
        if (previous != nullptr) {
            // Starts inside out, so the first differing pixel sets all four edges; x1 and y1 lie
            // one past the last difference.
            x0 = width, y0 = height, x1 = 0, y1 = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    size_t i = static_cast<size_t>(y) * width + x;
                    if (frame.pixels[i] == previous->pixels[i]) continue;
                    x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
                    y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
                }
            }
            // An unchanged frame still writes one pixel, so its delay counts.
            if (x1 <= x0) x0 = 0, y0 = 0, x1 = 1, y1 = 1;
        }
        out.insert(out.end(), {0x21, 0xf9, 4, 0x04});  // graphic control: keep this frame
        Put16(out, delay_cs);
        out.insert(out.end(), {0, 0});
        out.push_back(0x2c);
        Put16(out, x0);
        Put16(out, y0);
        Put16(out, x1 - x0);
        Put16(out, y1 - y0);
        out.push_back(0);
        std::vector<uint8_t> indices;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                indices.push_back(frame.pixels[static_cast<size_t>(y) * width + x]);
        }
        std::vector<uint8_t> data = LzwEncode(indices);
        out.push_back(kMinCodeSize);
        // Each block carries its length in one byte: 600 bytes become 255, 255 and 90, and a zero
        // length ends the list.
        for (size_t pos = 0; pos < data.size(); pos += 255) {
            size_t length = std::min<size_t>(255, data.size() - pos);
            out.push_back(static_cast<uint8_t>(length));
            out.insert(out.end(), data.begin() + pos, data.begin() + pos + length);
        }
        out.push_back(0);
        previous = &frame;
    }
    out.push_back(0x3b);
    return out;
}

}  // namespace showgen
