/*
 * Turns what make-show wrote back into data that tests can compare, and describes layout faults as
 * text. A frames text is cut into frames of a fixed size, which can then be checked one at a time.
 * A web page is read in steps: find the data block by its id, decode its base64 and, for the
 * frames, unpack the gzip data. A text size, block or gzip stream that does not fit gives an empty
 * result there, not an exception.
 */
#include "show_files.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>

#include "show_format.h"

namespace maketest {

using show_format::kColumns;
using show_format::kFrameBytes;
using show_format::kLineBytes;
using show_format::kRows;

std::vector<std::string> SplitFrames(const std::string& text) {
    std::vector<std::string> frames;
    // An empty text passes this check and also gives no frames, so callers should assert the
    // count.
    if (text.size() % kFrameBytes != 0) return frames;
    for (size_t at = 0; at < text.size(); at += kFrameBytes) {
        frames.push_back(text.substr(at, kFrameBytes));
    }
    return frames;
}

std::string FrameFault(const std::string& frame, const std::string& allowed) {
    if (frame.size() != kFrameBytes) return "size " + std::to_string(frame.size());
    for (size_t line = 0; line < kRows; ++line) {
        const std::string text = frame.substr(line * kLineBytes, kLineBytes);
        if (text.substr(kColumns) != "\r\n") {
            return "line " + std::to_string(line) + " has no CR LF";
        }
        for (size_t x = 0; x < kColumns; ++x) {
            // NUL is refused even when `allowed` contains it.
            if (allowed.find(text[x]) == std::string::npos || text[x] == '\0') {
                return "line " + std::to_string(line) + " has byte " +
                       std::to_string(static_cast<unsigned char>(text[x]));
            }
        }
    }
    return "";
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets tests compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// The text of the page's data block `id`.
std::string_view Block(const std::string& page, const std::string& id) {
    const std::string open = "<script type=\"application/octet-stream\" id=\"" + id + "\">";
    const size_t at = page.find(open);
    if (at == std::string::npos) return {};
    const size_t end = page.find("</script>", at);
    if (end == std::string::npos) return {};
    // The view points into `page`, so it must not outlive that string.
    return std::string_view(page).substr(at + open.size(), end - at - open.size());
}

std::string FromBase64(std::string_view text) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else
            continue;
        // Six bits enter per character and a byte leaves once eight are waiting: T (19) and W (22)
        // give 1238 with 12 bits, and 1238 >> 4 = 77 is M, with 4 bits kept. Padding and line ends
        // were skipped above.
        bits = bits << 6 | unsigned(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += char(bits >> count & 0xFF);
        }
    }
    return out;
}

std::string Gunzip(const std::string& packed) {
    z_stream stream{};
    // 15 is the largest window size; adding 16 makes zlib expect a gzip header.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    std::string out;
    char chunk[1 << 16];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    // Truncated input ends the loop with an error status once inflate can make no more progress,
    // so a partly unpacked text is not returned.
    return status == Z_STREAM_END ? out : std::string();
}

}  // namespace

PageShow ReadPageShow(const std::string& page) {
    return {Gunzip(FromBase64(Block(page, "frames"))), FromBase64(Block(page, "music"))};
}

}  // namespace maketest
