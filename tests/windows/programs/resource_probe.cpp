// resource_probe TYPE ID [TYPE ID ...]: looks each resource up the way the show does and prints
// one line per lookup: "TYPE ID SIZE HASH", or "TYPE ID empty" for the empty view. HASH is the
// 32-bit FNV-1a of the bytes, so the caller can tell the right resource was found.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "embedded_resource.h"

namespace {

std::uint32_t Fnv1a(const unsigned char* data, std::uint32_t size) {
    std::uint32_t hash = 2166136261u;
    for (std::uint32_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

}  // namespace

int main(int argc, char* argv[]) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const unsigned id = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        const EmbeddedResource found = LoadEmbeddedResource(argv[i], id);
        if (found.data == nullptr && found.size == 0) {
            std::printf("%s %u empty\n", argv[i], id);
        } else {
            std::printf("%s %u %lu %08lx\n", argv[i], id, static_cast<unsigned long>(found.size),
                        static_cast<unsigned long>(Fnv1a(found.data, found.size)));
        }
    }
    return 0;
}
