// A show as one web page that plays in any browser: the frames gzipped and the music as it is,
// both inside the page as base64, with the page's own script and style. Nothing is fetched.
#pragma once

#include <string>
#include <string_view>

#include "pending_file.h"

namespace makeshow {

// Writes the page of the show held in `frames_path` (a frames text), `music_path` (its MP3
// track) and, for a show in colour, `colours_path` (its colours, gzipped like the frames) into
// `out`, titled `title`; each cell's byte goes in as the cell shows it (cell_character.h).
// Throws Fault naming a file that cannot be read.
void WriteWebPage(const std::string& frames_path, const std::string& music_path,
                  const std::string& title, PendingFile& out, const std::string& colours_path = "");

// The bytes gzipped (RFC 1952), as the browser's DecompressionStream("gzip") unpacks them.
std::string Gzip(std::string_view bytes);

// The bytes in base64 (RFC 4648), padded.
std::string Base64(std::string_view bytes);

}  // namespace makeshow
