// Resource lookup on the program's own image: the bytes stay where the linker put them.

#include <strings.h>

#include "platform/api.h"
#include "resource_table.h"

namespace {

bool SameName(LPCSTR wanted, const char* type_name) {
    return !IS_INTRESOURCE(wanted) && strcasecmp(wanted, type_name) == 0;
}

const ResourceEntry* FromHandle(const void* handle) {
    return static_cast<const ResourceEntry*>(handle);
}

}  // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    if (module != nullptr && module != GetModuleHandleA(nullptr)) return nullptr;
    if (type == nullptr || !IS_INTRESOURCE(name)) return nullptr;
    const auto id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    for (const ResourceEntry* e = kResourceTable; e->type != nullptr; ++e) {
        if (e->id == id && SameName(type, e->type)) {
            return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(e));
        }
    }
    return nullptr;
}

HGLOBAL LoadResource(HMODULE /*module*/, HRSRC resource) {
    return resource;
}

DWORD SizeofResource(HMODULE /*module*/, HRSRC resource) {
    if (resource == nullptr) return 0;
    const ResourceEntry* e = FromHandle(resource);
    return static_cast<DWORD>(e->end - e->begin);
}

LPVOID LockResource(HGLOBAL loaded) {
    if (loaded == nullptr) return nullptr;
    return const_cast<unsigned char*>(FromHandle(loaded)->begin);
}
