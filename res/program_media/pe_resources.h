// The resources of a Windows program (a PE image, 32- or 64-bit), read from it and written into
// a copy of it. The copy's resource section is built anew and resized; it must be the image's
// last section but for the base relocations, which move along. Nothing here trusts the image:
// every offset and size is checked before use, and the show's media are streamed from their
// files into the copy rather than held in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image_fault.h"

namespace program_media {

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
    // When not empty, the data are this file's `file_size` bytes instead, read while the image
    // is written.
    std::string file;
    std::uint64_t file_size = 0;

    std::uint64_t size() const { return file.empty() ? data.size() : file_size; }
};

// Every resource of the image, in the directory's order (named types first, then numbered).
// Throws ImageFault when the image is not a PE file whose resource section can be rebuilt.
std::vector<Resource> ReadResources(const std::string& image);

// Where a rebuilt image goes: written in order, and one field (the checksum) put in at the end.
class ImageSink {
  public:
    virtual ~ImageSink() = default;
    virtual void Write(std::string_view bytes) = 0;
    virtual void WriteAt(std::uint64_t offset, std::string_view bytes) = 0;
};

// Throws ImageFault, before anything is read or written, when the image with `resources` as its
// resources would be larger than such a program can be (a 32-bit one maps at most 1.5 GiB).
void CheckImageSize(const std::string& image, const std::vector<Resource>& resources);

// Writes the image with `resources` as its resources, and its sizes and checksum put right.
// Throws ImageFault as ReadResources and CheckImageSize do, or naming a resource's file.
void WriteImage(const std::string& image, std::vector<Resource> resources, ImageSink& out);

// The same, into memory.
std::string ReplaceResources(const std::string& image, std::vector<Resource> resources);

// The checksum of a PE image, as the image loader's own routine computes it.
std::uint32_t ImageChecksum(const std::string& image);

}  // namespace program_media
