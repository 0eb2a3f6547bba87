// Fuzzing the show maker's reader and writer of Windows programs on players it did not make:
// whatever the input, it reads and writes only within its buffers, and refuses with an ImageFault
// or gives resources that, written back, read back the same, in an image whose checksum is right.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "pe_resources.h"

namespace {

using program_media::Resource;

auto Key(const Resource& r) {
    return std::tie(r.type.text, r.type.id, r.name.text, r.name.id, r.language, r.code_page,
                    r.data);
}

std::vector<Resource> Sorted(std::vector<Resource> resources) {
    std::sort(resources.begin(), resources.end(),
              [](const Resource& a, const Resource& b) { return Key(a) < Key(b); });
    return resources;
}

std::uint32_t Word(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string image(reinterpret_cast<const char*>(data), size);
    std::vector<Resource> resources;
    std::string rebuilt;
    try {
        resources = program_media::ReadResources(image);
        rebuilt = program_media::ReplaceResources(image, resources);
    } catch (const program_media::ImageFault&) {
        return 0;
    }
    // A program the writer made is one it can read again.
    const std::vector<Resource> again = program_media::ReadResources(rebuilt);
    const std::vector<Resource> before = Sorted(resources), after = Sorted(again);
    if (before.size() != after.size()) std::abort();
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (Key(before[i]) != Key(after[i])) std::abort();
    }
    const std::size_t checksum = Word(rebuilt, 0x3C) + 24 + 64;
    if (Word(rebuilt, checksum) != program_media::ImageChecksum(rebuilt)) std::abort();
    return 0;
}
