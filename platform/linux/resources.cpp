// Resource lookup on the program's own file: the media are sections the loader does not map,
// read in place through a read-only mapping of the file that lasts for the whole run.

#include <fcntl.h>
#include <strings.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "elf_sections.h"
#include "platform/api.h"

namespace {

struct Resource {
    std::string type;
    unsigned id;
    const unsigned char* begin;
    const unsigned char* end;
};

// The program's file, mapped; empty when it cannot be read (no /proc and no usable path).
std::span<const unsigned char> OwnFile() {
    int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const char* path = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
        if (path != nullptr) fd = open(path, O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return {};
    struct stat info;
    void* mapped = MAP_FAILED;
    if (fstat(fd, &info) == 0 && info.st_size > 0) {
        mapped = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    close(fd);
    if (mapped == MAP_FAILED) return {};
    return {static_cast<const unsigned char*>(mapped), static_cast<size_t>(info.st_size)};
}

// Read once; the table and the mapping stay until the process ends, as a loaded image would.
const std::vector<Resource>& Resources() {
    static const std::vector<Resource>* table = [] {
        auto* found = new std::vector<Resource>;
        const std::span<const unsigned char> file = OwnFile();
        for (const FileSection& section : ElfSections(file)) {
            if (const auto key = ParseMediaSectionName(section.name)) {
                const unsigned char* begin = file.data() + section.offset;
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
