/*
 * Decodes an ICO file held in memory into square images of 32-bit pixels, top row first. The
 * directory is checked as a whole, then each entry by itself: a bad directory gives no images,
 * while an unsuitable entry is merely skipped.
 */
#include "res/icon_file.h"

#include <cstdint>

namespace res {

namespace {

// Reads a little-endian number, highest byte first: 00 01 gives 256. The caller must have checked
// that the bytes are in range.
std::uint32_t Read(const unsigned char* bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[offset + static_cast<std::size_t>(i)];
    return value;
}

} // namespace

std::vector<window::IconImage> ReadIconFile(const unsigned char* bytes, std::size_t size)
{
    constexpr std::size_t DirectorySize = 6;
    constexpr std::size_t EntrySize = 16;
    constexpr std::size_t InfoHeaderSize = 40;
    std::vector<window::IconImage> images;
    if (bytes == nullptr || size < DirectorySize || Read(bytes, 0, 2) != 0 || Read(bytes, 2, 2) != 1)
        return images;
    std::size_t count = Read(bytes, 4, 2);
    if (DirectorySize + count * EntrySize > size)
        return images;
    for (std::size_t entry = 0; entry < count; ++entry) {
        std::size_t at = DirectorySize + entry * EntrySize;
        std::size_t length = Read(bytes, at + 8, 4);
        std::size_t offset = Read(bytes, at + 12, 4);
        // Testing offset first keeps size - offset from wrapping below zero. The minimum length
        // covers the header reads that follow.
        if (offset > size || length > size - offset || length < InfoHeaderSize)
            continue;
        const unsigned char* image = bytes + offset;
        auto width = static_cast<std::int32_t>(Read(image, 4, 4));
        auto doubledHeight = static_cast<std::int32_t>(Read(image, 8, 4));
        // An icon's header height counts the colour rows and the mask rows, so a 32-pixel image
        // says 64. The width limit comes first and keeps the doubling and the pixel size below
        // from overflowing.
        if (Read(image, 0, 4) != InfoHeaderSize || Read(image, 14, 2) != 32 || Read(image, 16, 4) != 0 || width <= 0 ||
            width > 1024 || doubledHeight != 2 * width)
            continue;
        std::size_t side = static_cast<std::size_t>(width);
        // Only the colour pixels must fit; the mask after them is not read.
        if (InfoHeaderSize + side * side * 4 > length)
            continue;
        window::IconImage icon{width, std::vector<std::uint32_t>(side * side)};
        // Rows are stored from the bottom, pixels as blue, green, red, alpha.
        for (std::size_t row = 0; row < side; ++row) {
            const unsigned char* source = image + InfoHeaderSize + (side - 1 - row) * side * 4;
            for (std::size_t column = 0; column < side; ++column, source += 4)
                icon.pixels[row * side + column] = static_cast<std::uint32_t>(source[3]) << 24 |
                                                   static_cast<std::uint32_t>(source[2]) << 16 |
                                                   static_cast<std::uint32_t>(source[1]) << 8 | source[0];
        }
        images.push_back(std::move(icon));
    }
    return images;
}

} // namespace res
