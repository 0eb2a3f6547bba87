#pragma once
// Read-only views of the media embedded in the executable.

#include <cstdint>

// One resource of the executable, read in place: valid for the whole run and never freed.
// An absent resource has no data and size 0.
struct EmbeddedResource {
    const unsigned char* data;
    std::uint32_t size;
};

// Looks a resource up by type name ("txt", "mp3"; matched without regard to case) and
// numeric identifier.
EmbeddedResource LoadEmbeddedResource(const char* type, unsigned id);
