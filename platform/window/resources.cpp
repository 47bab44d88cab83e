/*
 * Finds bitmaps, icons and strings in a module's maps by number. Bitmaps and icons are wrapped in
 * small objects on first load and cached in the module, so loading the same number again returns
 * the same pointer. Those objects point at the module's own data instead of copying it, so the
 * module must stay in place and unchanged while they are in use.
 */
#include "window/resources.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace window {

namespace {

std::atomic<HINSTANCE> g_applicationModule{nullptr};

std::uint32_t ReadLittleEndian(const std::vector<unsigned char>& bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    // Starts with the highest byte, which stands last: the bytes 34 12 give 0x12 first and then
    // 0x1234. The caller must make sure that offset + size lies within the bytes.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
    return value;
}

// Reads the number out of the pointer value; use it after IS_INTRESOURCE has ruled out a real
// string pointer.
WORD ResourceNumber(LPCSTR name) { return static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name)); }

} // namespace

void SetApplicationModule(HINSTANCE module) { g_applicationModule.store(module); }

bool ReadBitmapHeader(const std::vector<unsigned char>& file, int& width, int& height, int& bitsPerPixel)
{
    constexpr std::size_t FileHeaderSize = 14;
    constexpr std::size_t InfoHeaderSize = 40;
    // The two headers take 54 bytes; this check comes first because the fixed offsets below are
    // read without further bounds checks.
    if (file.size() < FileHeaderSize + InfoHeaderSize || file[0] != 'B' || file[1] != 'M')
        return false;
    // Offset 14 holds the size of the info header and offset 30 the compression, where 0 means
    // uncompressed.
    if (ReadLittleEndian(file, 14, 4) < InfoHeaderSize || ReadLittleEndian(file, 30, 4) != 0)
        return false;
    width = static_cast<int>(static_cast<std::int32_t>(ReadLittleEndian(file, 18, 4)));
    // The height is signed: a negative value means the rows are stored from the top, so it is
    // accepted and its absolute value is used for the size.
    height = static_cast<int>(static_cast<std::int32_t>(ReadLittleEndian(file, 22, 4)));
    bitsPerPixel = static_cast<int>(ReadLittleEndian(file, 28, 2));
    std::size_t pixelOffset = ReadLittleEndian(file, 10, 4);
    // BMP rows are padded to whole groups of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31)
    // / 32 = 4 groups, so 16 bytes.
    std::size_t rowBytes = ((static_cast<std::size_t>(std::abs(width)) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32) * 4;
    return width > 0 && height != 0 && bitsPerPixel > 0 &&
           pixelOffset + rowBytes * static_cast<std::size_t>(std::abs(height)) <= file.size();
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
    // A failed header leaves nothing in the cache, so the next load of this number checks the file
    // again.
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
    // An icon entry without images counts as missing.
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
        // A missing string still leaves a terminated, empty buffer.
        buffer[0] = '\0';
        return 0;
    }
    // One place is kept for the zero: with size 5, a string of 7 characters is cut to 4 and the
    // zero goes to index 4.
    std::size_t count = std::min(static_cast<std::size_t>(size - 1), found->second.size());
    std::memcpy(buffer, found->second.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}
