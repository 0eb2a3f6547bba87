#include "embedded_resource.h"

#include "platform/api.h"

EmbeddedResource LoadEmbeddedResource(const char* type, unsigned id) {
    // An absent resource makes every later call yield null or 0, which is the empty view.
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(static_cast<WORD>(id)), type);
    HGLOBAL loaded = LoadResource(nullptr, found);
    DWORD size = SizeofResource(nullptr, found);
    const void* data = LockResource(loaded);
    if (data == nullptr) size = 0;
    return {static_cast<const unsigned char*>(data), static_cast<std::uint32_t>(size)};
}
