/*
 * Loads bitmaps, icons and strings from a ResourceModule by number. Bitmaps and icons are made on
 * first load and kept in the module's own cache, so repeated loads return the same pointer and the
 * module keeps ownership; strings are copied out each time. Cached objects point at the module's
 * resource data instead of copying it, so an entry must stay in its map once it has been loaded.
 */
#include "window/resources.h"

#include "window/bitmap_layout.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace window {

namespace {

std::atomic<HINSTANCE> g_applicationModule{nullptr};

// The number is the pointer's value itself. The cast keeps only the low 16 bits, so callers check
// IS_INTRESOURCE first.
WORD ResourceNumber(LPCSTR name) { return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name)); }

} // namespace

void SetApplicationModule(HINSTANCE module) { g_applicationModule.store(module); }

bool ReadBitmapHeader(const std::vector<unsigned char>& file, int& width, int& height, int& bitsPerPixel)
{
    std::optional<BitmapLayout> layout = ReadBitmapLayout(file);
    if (!layout)
        return false;
    width = layout->width;
    height = layout->height;
    bitsPerPixel = layout->bitsPerPixel;
    return true;
}

} // namespace window

HINSTANCE GetModuleHandleA(LPCSTR name) { return name == nullptr ? window::g_applicationModule.load() : nullptr; }

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name)
{
    if (module == nullptr || !IS_INTRESOURCE(name))
        return nullptr;
    WORD id = window::ResourceNumber(name);
    auto& cache = module->loaded.bitmaps;
    if (auto cached = cache.find(id); cached != cache.end())
        return cached->second.get();
    auto found = module->bitmaps.find(id);
    if (found == module->bitmaps.end())
        return nullptr;
    auto bitmap = std::make_unique<window::Bitmap>();
    // Reading the header before caching means a failed load leaves no entry behind, and a later
    // load tries again.
    if (!window::ReadBitmapHeader(found->second, bitmap->width, bitmap->height, bitmap->bitsPerPixel))
        return nullptr;
    bitmap->id = id;
    bitmap->file = &found->second;
    return cache.emplace(id, std::move(bitmap)).first->second.get();
}

HICON LoadIconA(HINSTANCE module, LPCSTR name)
{
    if (module == nullptr || !IS_INTRESOURCE(name))
        return nullptr;
    WORD id = window::ResourceNumber(name);
    auto& cache = module->loaded.icons;
    if (auto cached = cache.find(id); cached != cache.end())
        return cached->second.get();
    auto found = module->icons.find(id);
    if (found == module->icons.end() || found->second.empty())
        return nullptr;
    auto icon = std::make_unique<window::Icon>(window::Icon{id, &found->second});
    return cache.emplace(id, std::move(icon)).first->second.get();
}

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size)
{
    if (module == nullptr || buffer == nullptr || size <= 0)
        return 0;
    auto found = module->strings.find(id);
    if (found == module->strings.end()) {
        buffer[0] = '\0';
        return 0;
    }
    // One place is kept for the zero: size 5 with a 9-character string copies 4 characters and
    // returns 4; size 1 gives an empty string and 0.
    std::size_t count = std::min(static_cast<std::size_t>(size - 1), found->second.size());
    std::memcpy(buffer, found->second.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}
