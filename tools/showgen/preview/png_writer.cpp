/*
 * Builds a PNG in memory: pixels are packed into rows of bits, the rows are wrapped in one zlib
 * stream, and that stream goes into a chunk between the header and end chunks. Checksums sit at
 * two levels, Adler-32 over the unwrapped rows and a CRC over each chunk.
 */
#include "preview/png_writer.h"

#include <algorithm>
#include <array>
#include <string>

namespace showgen {
namespace {

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverted here and again on return, so passing an earlier result as `crc` continues that
    // checksum.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        // Reducing at each step keeps both sums below 65521, so each fits its 16-bit half of the
        // result.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xff);
}

void PutChunk(std::vector<uint8_t>& out, const std::string& type,
              const std::vector<uint8_t>& body) {
    PutBig32(out, static_cast<uint32_t>(body.size()));
    // The CRC covers the type and body but not the length, so it starts after the length field.
    size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream holding `data` in stored (uncompressed) deflate blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t pos = 0;
    // Runs at least once, so empty data still gets a final block. 70000 bytes become blocks of
    // 65535 and 4465, the most a 16-bit length allows being 65535.
    do {
        size_t length = std::min<size_t>(65535, data.size() - pos);
        bool last = pos + length == data.size();
        out.push_back(last ? 1 : 0);
        out.push_back(length & 0xff);
        out.push_back((length >> 8) & 0xff);
        // The length's complement follows it, low byte first, unlike the big-endian checksum.
        out.push_back(~length & 0xff);
        out.push_back((~length >> 8) & 0xff);
        out.insert(out.end(), data.begin() + pos, data.begin() + pos + length);
        pos += length;
    } while (pos < data.size());
    PutBig32(out, Adler32(data));
    return out;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Raster& raster) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    PutBig32(header, raster.width);
    PutBig32(header, raster.height);
    header.insert(header.end(),
                  {1, 0, 0, 0, 0});  // 1 bit, greyscale, deflate, no filter, no interlace
    PutChunk(out, "IHDR", header);
    // Rounded up so each row starts on a byte: 10 pixels take 2 bytes.
    const size_t row_bytes = (raster.width + 7) / 8;
    std::vector<uint8_t> scanlines;
    for (int y = 0; y < raster.height; ++y) {
        scanlines.push_back(0);  // filter: none
        std::vector<uint8_t> row(row_bytes, 0);
        for (int x = 0; x < raster.width; ++x) {
            if (raster.pixels[static_cast<size_t>(y) * raster.width + x])
                row[x / 8] |= 0x80 >> (x % 8);
        }
        scanlines.insert(scanlines.end(), row.begin(), row.end());
    }
    PutChunk(out, "IDAT", StoredZlib(scanlines));
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace showgen
