/*
 * Turns a line-based text drawing into a Windows icon file in two steps. ParseIconArt reads colour
 * keys, image headers and pixel rows into an IconArt, checking that each image has the rows and
 * columns it declares; EncodeIco relies on that when it indexes the pixels. It encodes the images
 * before writing anything, because the directory at the front needs their sizes to work out the
 * offsets.
 */
#include "icon/icon_art.h"

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace showgen {
namespace {

[[noreturn]] void Fail(int line, const std::string& why) {
    throw std::runtime_error("icon.txt line " + std::to_string(line) + ": " + why);
}

// Low byte first, as icon files are little-endian; bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// Rows of a bitmap are padded to whole 32-bit words.
int RowBytes(int width, int bits_per_pixel) {
    // Rounds up to words, then counts bytes: 48 pixels at 1 bit give (48 + 31) / 32 = 2 words, 8
    // bytes.
    return (width * bits_per_pixel + 31) / 32 * 4;
}

std::vector<uint8_t> EncodeImage(const IconImage& image, const std::array<uint32_t, 16>& palette) {
    const int n = image.size;
    const int xor_row = RowBytes(n, 4), and_row = RowBytes(n, 1);
    std::vector<uint8_t> out;
    Put32(out, 40);                             // BITMAPINFOHEADER size
    Put32(out, n);                              // width
    Put32(out, 2 * n);                          // height: colour bitmap and mask together
    Put16(out, 1);                              // planes
    Put16(out, 4);                              // bits per pixel
    Put32(out, 0);                              // no compression
    // For a 16-pixel image the rows take 8 and 4 bytes, so this is 16 * 12 = 192.
    Put32(out, n * (xor_row + and_row));        // image size
    for (int i = 0; i < 4; ++i) Put32(out, 0);  // resolution, colours used / important
    // Palette entries are stored blue, green, red and a zero byte.
    for (uint32_t rgb : palette) {
        out.push_back(rgb & 0xff);
        out.push_back((rgb >> 8) & 0xff);
        out.push_back((rgb >> 16) & 0xff);
        out.push_back(0);
    }
    // Both bitmaps run bottom row first.
    for (int y = n - 1; y >= 0; --y) {
        std::vector<uint8_t> row(xor_row, 0);
        for (int x = 0; x < n; ++x) {
            int index = image.transparent[y * n + x] ? 0 : image.pixels[y * n + x];
            // Two pixels share a byte, the left one in the high half: indices 3 and 10 give 0x3A.
            row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<uint8_t> row(and_row, 0);
        for (int x = 0; x < n; ++x) {
            // One bit a pixel, the leftmost in the top bit, set where the screen shows through: x
            // = 10 sets 0x20 in byte 1.
            if (image.transparent[y * n + x]) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

IconArt ParseIconArt(std::string_view text) {
    IconArt art{};
    std::map<char, int> keys;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    IconImage* open = nullptr;
    int rows_read = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the '\r' of a Windows line end, which would make a pixel row one too
        // wide.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A pixel row that starts with '#' would be skipped as well, so a key of that character
        // cannot open a row.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "colour") {
            std::string key, hex;
            int index = -1;
            words >> key >> index >> hex;
            // '.' stands for a transparent pixel, so it cannot be a key.
            if (key.size() != 1 || key == "." || index < 0 || index > 15 || hex.size() != 7 ||
                hex[0] != '#') {
                Fail(number, "expected: colour <key> <0-15> #RRGGBB");
            }
            // Rows store the index and not the key, so giving a key a new index affects only the
            // rows after it.
            keys[key[0]] = index;
            art.palette[index] = static_cast<uint32_t>(std::stoul(hex.substr(1), nullptr, 16));
        } else if (word == "image") {
            // An image is known to be complete only when the next one starts or the text ends,
            // hence the same check after the loop.
            if (open != nullptr && rows_read != open->size) Fail(number, "previous image is short");
            int size = 0;
            words >> size;
            if (size <= 0 || size > 256) Fail(number, "bad image size");
            art.images.push_back({size, {}, {}});
            // push_back may move the images, so the pointer is taken again after each one.
            open = &art.images.back();
            rows_read = 0;
        } else {
            if (open == nullptr || rows_read == open->size) Fail(number, "pixels outside an image");
            if (static_cast<int>(line.size()) != open->size)
                Fail(number, "row has the wrong width");
            for (char c : line) {
                if (c == '.') {
                    open->pixels.push_back(0);
                    open->transparent.push_back(true);
                    continue;
                }
                auto key = keys.find(c);
                if (key == keys.end()) Fail(number, std::string("unknown colour key '") + c + "'");
                open->pixels.push_back(key->second);
                open->transparent.push_back(false);
            }
            ++rows_read;
        }
    }
    // A null pointer here means the text held no image at all, which is an error too.
    if (open == nullptr || rows_read != open->size) Fail(number, "last image is short");
    return art;
}

std::vector<uint8_t> EncodeIco(const IconArt& art) {
    std::vector<std::vector<uint8_t>> images;
    for (const IconImage& image : art.images) images.push_back(EncodeImage(image, art.palette));
    std::vector<uint8_t> out;
    Put16(out, 0);  // reserved
    Put16(out, 1);  // type: icon
    Put16(out, static_cast<uint32_t>(images.size()));
    // The first image follows the 6-byte header and a 16-byte entry for each image: with three
    // images it starts at 54.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        int size = art.images[i].size;
        // The side has a single byte, so 256 is written as 0.
        out.push_back(static_cast<uint8_t>(size == 256 ? 0 : size));
        out.push_back(static_cast<uint8_t>(size == 256 ? 0 : size));
        out.push_back(16);  // colours
        out.push_back(0);
        Put16(out, 1);  // planes
        Put16(out, 4);  // bits per pixel
        Put32(out, static_cast<uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    // Must keep the order of the directory entries, as their offsets were added up in it.
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace showgen
