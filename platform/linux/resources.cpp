// Resource lookup on the program's own file: the media are sections the loader does not map,
// read in place from the file's mapping.

#include <strings.h>

#include <vector>

#include "elf_sections.h"
#include "platform/api.h"
#include "program_file.h"

namespace {

struct Resource {
    std::string type;
    unsigned id;
    const unsigned char* begin;
    const unsigned char* end;
};

// Read once; the table and the mapping stay until the process ends, as a loaded image would.
const std::vector<Resource>& Resources() {
    static const std::vector<Resource>* table = [] {
        auto* found = new std::vector<Resource>;
        const ProgramFile& file = TheProgramFile();
        for (const program_media::FileSection& section : file.sections) {
            if (const auto key = program_media::ParseMediaSectionName(section.name)) {
                const unsigned char* begin = file.bytes.data() + section.offset;
                found->push_back({key->type, key->id, begin, begin + section.size});
            }
        }
        return found;
    }();
    return *table;
}

const Resource* FromHandle(const void* handle) {
    return static_cast<const Resource*>(handle);
}

}  // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (module != nullptr && module != GetModuleHandleA(nullptr)) return nullptr;
    if (type == nullptr || IS_INTRESOURCE(type) || !IS_INTRESOURCE(name)) return nullptr;
    const auto id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    for (const Resource& r : Resources()) {
        if (r.id == id && strcasecmp(type, r.type.c_str()) == 0) {
            return reinterpret_cast<HRSRC>(const_cast<Resource*>(&r));
        }
    }
    return nullptr;
}

HGLOBAL LoadResource(HMODULE /*module*/, HRSRC resource) {
    return resource;
}

DWORD SizeofResource(HMODULE /*module*/, HRSRC resource) {
    if (resource == nullptr) return 0;
    const Resource* r = FromHandle(resource);
    return static_cast<DWORD>(r->end - r->begin);
}

LPVOID LockResource(HGLOBAL loaded) {
    if (loaded == nullptr) return nullptr;
    return const_cast<unsigned char*>(FromHandle(loaded)->begin);
}
