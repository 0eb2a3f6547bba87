#include "web_page.h"

#include <zlib.h>

#include <array>
#include <string>
#include <utility>

#include "cell_character.h"
#include "fault.h"
#include "show_format.h"
#include "show_words.h"
#include "web_assets.h"
#include "whole_file.h"

namespace makeshow {

namespace {

// Text for the page, where markup would be read as markup.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The frames as the page draws them: each cell's byte by the show's rule for a cell, so that
// every cell is one printable ASCII character; the line ends as they are.
std::string PageFrames(std::string frames) {
    using namespace show_format;
    for (size_t at = 0; at < frames.size(); ++at) {
        if (at % kLineBytes < kColumns)
            frames[at] = CellCharacter(static_cast<unsigned char>(frames[at]));
    }
    return frames;
}

// The first frame as the page's text: its lines, as the page's script draws every frame.
std::string FirstFrame(const std::string& frames) {
    using namespace show_format;
    std::string text;
    for (int row = 0; row < kRows && (row + 1) * kLineBytes <= int(frames.size()); ++row) {
        if (row > 0) text += '\n';
        text += std::string_view(frames).substr(row * kLineBytes, kColumns);
    }
    return Escaped(text);
}

}  // namespace

std::string Gzip(std::string_view bytes) {
    z_stream stream{};
    // gzip's own default level: the best level saves a tenth of the size at six times the time.
    // 15 bits of window, and 16 more for the gzip wrapper.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw Fault("cannot pack the frames (zlib: " + std::string(stream.msg ? stream.msg : "") +
                    ")");
    }
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw Fault("cannot pack the frames (zlib status " + std::to_string(status) + ")");
    return out;
}

std::string Base64(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - at);
        unsigned group = 0;
        for (size_t i = 0; i < 3; ++i) {
            group = group << 8 | (i < n ? static_cast<unsigned char>(bytes[at + i]) : 0u);
        }
        for (size_t i = 0; i < 4; ++i) {
            out += i <= n ? kAlphabet[group >> (18 - 6 * i) & 63] : '=';
        }
    }
    return out;
}

void WriteWebPage(const std::string& frames_path, const std::string& music_path,
                  const std::string& title, PendingFile& out, const std::string& colours_path) {
    using namespace show_format;
    const std::string frames_text = PageFrames(ReadWholeFile(frames_path));
    const std::string frames = Base64(Gzip(frames_text));
    const std::string music = Base64(ReadWholeFile(music_path));
    // Only a show in colour has its colours' element.
    const std::string colours =
        colours_path.empty() ? ""
                             : "\n<script type=\"application/octet-stream\" id=\"colours\">" +
                                   Base64(Gzip(ReadWholeFile(colours_path))) + "</script>";
    // Nothing from anywhere: only this page's own style and script, and the music it unpacks.
    const std::string policy = std::string("default-src 'none'; style-src '") + web::kStyleHash +
                               "'; script-src '" + web::kScriptHash +
                               "'; media-src blob:; base-uri 'none'; form-action 'none'";
    const std::array<std::pair<std::string_view, std::string>, 14> fields{{
        {"@POLICY@", policy},
        {"@TITLE@", Escaped(title)},
        {"@STYLE@", web::kStyle},
        {"@COLUMNS@", std::to_string(kColumns)},
        {"@ROWS@", std::to_string(kRows)},
        {"@LINE_BYTES@", std::to_string(kLineBytes)},
        {"@PERIOD_FRAMES@", std::to_string(kPeriodFrames)},
        {"@PERIOD_SECONDS@", std::to_string(kPeriodSeconds)},
        {"@FIRST_FRAME@", FirstFrame(frames_text)},
        {"@CLOSING@", Escaped(kClosingMessage)},
        {"@FRAMES@", frames},
        {"@COLOURS@", colours},
        {"@SCRIPT@", web::kScript},
        {"@MUSIC@", music},
    }};
    // The template's fields come in this order; what lies between them goes as it is. The
    // script comes before the music, so that the first frame is up while the browser still
    // reads the music.
    std::string_view page = web::kPage;
    for (const auto& [name, value] : fields) {
        const size_t at = page.find(name);
        if (at == std::string_view::npos)
            throw Fault("the page's template has no " + std::string(name));
        out.Write(page.substr(0, at));
        out.Write(value);
        page.remove_prefix(at + name.size());
    }
    out.Write(page);
}

}  // namespace makeshow
