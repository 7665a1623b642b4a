// Resources from the program's resource script: raw data found by type and name, and icons.
#include "platform/core.h"

#include <strings.h>

#include <unordered_map>

using namespace core;

namespace {

// Loaded resources: handle -> index into the script's raw table.
std::unordered_map<std::uintptr_t, std::size_t>& Loaded()
{
    static std::unordered_map<std::uintptr_t, std::size_t> loaded;
    return loaded;
}

// Turns a resource number into its script entry. Numbers are the index plus one, so that 0 can
// mean no resource: with three entries, 1 gives raw[0], 3 gives raw[2], and 0 or 4 gives null.
const RawResource* RawAt(std::uintptr_t value)
{
    const ResourceScript* script = S().resources;
    if (script == nullptr || value == 0 || value > script->raw.size()) {
        return nullptr;
    }
    return &script->raw[value - 1];
}

}  // namespace

// Keeps only the pointer, so the script must outlive its use here. Loaded handles are dropped
// because their numbers count entries of the previous script's table.
void SetResourceScript(const ResourceScript* script)
{
    S().resources = script;
    Loaded().clear();
}

// Names and types compare without regard to case, and the first match in script order wins.
HRSRC FindResource(HINSTANCE, const char* name, const char* type)
{
    const ResourceScript* script = S().resources;
    if (script == nullptr || name == nullptr || type == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < script->raw.size(); ++i) {
        if (strcasecmp(script->raw[i].name, name) == 0 &&
            strcasecmp(script->raw[i].type, type) == 0) {
            // The script never changes while it is installed, so its index is a stable handle.
            return reinterpret_cast<HRSRC>(i + 1);
        }
    }
    return nullptr;
}

// Each successful call makes a new handle, even for a resource already loaded, so each needs its
// own FreeResource; LoadedResourceCount tells how many are still held.
HGLOBAL LoadResource(HINSTANCE, HRSRC resource)
{
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(resource);
    if (RawAt(value) == nullptr) {
        return nullptr;
    }
    HGLOBAL handle = NewHandle<HGLOBAL>();
    // The number stored is the HRSRC value, index plus one, which is what RawAt takes.
    Loaded().emplace(Key(handle), value);
    return handle;
}

// Returns a pointer straight into the script's data. Nothing is copied or counted, so there is no
// lock for GlobalUnlock to release; that call only tells whether the handle is still loaded.
const void* LockResource(HGLOBAL resource)
{
    auto found = Loaded().find(Key(resource));
    if (found == Loaded().end()) {
        return nullptr;
    }
    return RawAt(found->second)->data.data();
}

BOOL GlobalUnlock(HGLOBAL resource)
{
    return Loaded().contains(Key(resource)) ? TRUE : FALSE;
}

BOOL FreeResource(HGLOBAL resource)
{
    // Returns FALSE on success, as the classic call does.
    return Loaded().erase(Key(resource)) == 1 ? FALSE : TRUE;
}

int LoadedResourceCount()
{
    return static_cast<int>(Loaded().size());
}

HICON LoadIcon(HINSTANCE, const char* name)
{
    const ResourceScript* script = S().resources;
    if (script == nullptr || name == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < script->icons.size(); ++i) {
        if (strcasecmp(script->icons[i].name, name) == 0) {
            // An icon loaded before keeps its handle: the table is searched by index first, so
            // repeated calls for one name add no entries.
            for (const auto& [key, index] : S().icons) {
                if (index == static_cast<int>(i)) {
                    return reinterpret_cast<HICON>(key);
                }
            }
            HICON icon = NewHandle<HICON>();
            S().icons.emplace(Key(icon), static_cast<int>(i));
            return icon;
        }
    }
    return nullptr;
}

bool GetIconView(HICON icon, IconView* view)
{
    auto found = S().icons.find(Key(icon));
    const ResourceScript* script = S().resources;
    if (found == S().icons.end() || script == nullptr || view == nullptr) {
        return false;
    }
    // The view points at the script's own pixels, and its size comes from the template.
    const IconTemplate& t = script->icons[static_cast<std::size_t>(found->second)];
    *view = IconView{t.width, t.height, t.pixels.data()};
    return true;
}
