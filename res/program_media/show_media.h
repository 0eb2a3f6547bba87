// The show's media read back from a program's file, a Linux one (ELF sections) or a Windows one
// (PE resources), where the media table puts them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pe_resources.h"

namespace program_media {

struct ShowMedia {
    std::string_view frames;  // empty when the program holds none
    std::string_view music;
    std::optional<std::string_view> colours;  // none in a show without colour
    std::vector<Resource> resources;          // a Windows program's, which the views point into
};

// The media in `program`, the file's bytes, which the views point into for a Linux program.
// Throws ImageFault when its sections or resources cannot be read.
ShowMedia ReadShowMedia(const std::string& program);

// What is wrong with `colour_bytes` of colours for a frames text of `frame_bytes`, in words; ""
// when they fit: one colour a cell of every whole frame.
std::string ColoursFault(std::uint64_t colour_bytes, std::uint64_t frame_bytes);

}  // namespace program_media
