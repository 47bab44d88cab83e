#include "window/bitmap_layout.h"

#include <climits>
#include <cstdint>

namespace window {

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 40;

std::uint32_t ReadLittleEndian(const std::vector<unsigned char>& bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
    return value;
}

} // namespace

std::optional<BitmapLayout> ReadBitmapLayout(const std::vector<unsigned char>& file)
{
    if (file.size() < FileHeaderSize + InfoHeaderSize || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    BitmapLayout layout;
    layout.infoHeaderSize = ReadLittleEndian(file, 14, 4);
    if (layout.infoHeaderSize < InfoHeaderSize || ReadLittleEndian(file, 30, 4) != 0)
        return std::nullopt;
    layout.width = static_cast<std::int32_t>(ReadLittleEndian(file, 18, 4));
    layout.height = static_cast<std::int32_t>(ReadLittleEndian(file, 22, 4));
    layout.bitsPerPixel = static_cast<int>(ReadLittleEndian(file, 28, 2));
    layout.pixelOffset = ReadLittleEndian(file, 10, 4);
    layout.coloursUsed = ReadLittleEndian(file, 46, 4);
    // INT_MIN has no magnitude as an int.
    if (layout.width <= 0 || layout.height == 0 || layout.height == INT_MIN || layout.bitsPerPixel <= 0)
        return std::nullopt;
    // At most 2^31 pixels of 2^16 bits: no wrap in 64 bits.
    layout.stride = (static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.bitsPerPixel) + 31) / 32 * 4;
    layout.rows = static_cast<std::size_t>(layout.height < 0 ? -static_cast<std::int64_t>(layout.height) : layout.height);
    // Divided rather than multiplied, so that no size of a header wraps to one that fits.
    if (layout.pixelOffset > file.size() || layout.rows > (file.size() - layout.pixelOffset) / layout.stride)
        return std::nullopt;
    return layout;
}

} // namespace window
