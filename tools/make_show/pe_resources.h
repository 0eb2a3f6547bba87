// The resources of a Windows program (a PE image, 32- or 64-bit), read from it and written into
// a copy of it. The copy's resource section is built anew and resized; it must be the image's
// last section but for the base relocations, which move along.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace makeshow {

// A type or a name: a string (upper case, as resource compilers write them) or a number.
struct ResourceName {
    std::string text;  // empty for a number
    std::uint16_t id = 0;

    bool operator==(const ResourceName&) const = default;
};

struct Resource {
    ResourceName type;
    ResourceName name;
    std::uint16_t language = 0;
    std::uint32_t code_page = 0;
    std::string data;
};

// Every resource of the image, in the directory's order (named types first, then numbered).
// Throws Fault when the image is not a PE file whose resource section can be rebuilt.
std::vector<Resource> ReadResources(const std::string& image);

// The image with `resources` as its resources, and its sizes and checksum put right.
// Throws Fault as ReadResources does.
std::string ReplaceResources(const std::string& image, std::vector<Resource> resources);

// The checksum of a PE image, as the image loader's own routine computes it.
std::uint32_t ImageChecksum(const std::string& image);

}  // namespace makeshow
