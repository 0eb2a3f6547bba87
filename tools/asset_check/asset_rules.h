#pragma once
// The rules an asset must meet before it is embedded in the program.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct AssetFault {
    std::uint64_t offset;  // byte offset of the fault in the file
    std::string what;      // the fault, in words
};

// A frames text: a whole number of 2,460-byte frames, no NUL, CR or LF among a frame's
// characters. Line terminators are not inspected: the player skips them unread.
std::optional<AssetFault> CheckFramesText(std::string_view bytes);

// A show's colours: a whole number of frames' colours, 7,200 bytes each (show_format.h).
std::optional<AssetFault> CheckCellColours(std::string_view bytes);

// A music track: an MPEG audio Layer III stream, optionally led by ID3v2 tags.
std::optional<AssetFault> CheckMp3Stream(std::string_view bytes);
