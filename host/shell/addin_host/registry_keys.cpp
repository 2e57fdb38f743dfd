// The walk over the registered classes.
#include "host/shell/addin_host/registry_keys.h"

namespace {

constexpr const char* kClassesKey = "CLSID";
// Registry key names are at most this long.
constexpr DWORD kKeyNameSize = 261;

} // namespace

// The walk ends with TRUE at the first enumeration failure, including running out of sub-keys, or
// when visit answers Stop.
BOOL ForEachClassKey(const std::function<KeyWalk(HKEY classes, std::string_view name)>& visit)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kClassesKey, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return FALSE;
    }
    // Closes "CLSID" on every return out of the loop.
    const OpenedKey classes(opened);
    for (DWORD index = 0;; ++index) {
        char name[kKeyNameSize] = {};
        // The size is reset on each round because RegEnumKeyExA overwrites it with the length it
        // read.
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(classes.get(), index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            return TRUE;
        }
        if (visit(classes.get(), name) == KeyWalk::Stop) {
            return TRUE;
        }
    }
}
