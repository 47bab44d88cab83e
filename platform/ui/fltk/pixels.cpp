/*
 * Turns BMP files and icon images into the byte rows FLTK draws, keeping no state between calls. A
 * bitmap is checked against the layout read from its headers before any pixel is touched, then
 * copied row by row from the top, through the palette at 8 bits or fewer. For icons, choosing an
 * image and converting it are separate steps.
 */
#include "ui/fltk/pixels.h"

#include "window/bitmap_layout.h"

#include <cstdint>

namespace fltk_ui {

namespace {

// The palette starts after this file header and the info header: with a 40-byte info header that
// is offset 54.
constexpr std::size_t FileHeaderSize = 14;

} // namespace

std::optional<PixelImage> DecodeBitmap(const std::vector<unsigned char>& file)
{
    std::optional<window::BitmapLayout> layout = window::ReadBitmapLayout(file);
    // At 32768 pixels a side the RGB buffer stays at 3 GiB or less, so the size computed below
    // cannot wrap.
    if (!layout || layout->width > 0x8000 || layout->rows > 0x8000)
        return std::nullopt;
    const int bits = layout->bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return std::nullopt;

    const std::size_t rows = layout->rows;
    const std::size_t columns = static_cast<std::size_t>(layout->width);
    const std::size_t stride = layout->stride;
    const std::size_t pixelOffset = layout->pixelOffset;
    const std::size_t paletteOffset = FileHeaderSize + layout->infoHeaderSize;
    std::size_t paletteSize = 0;
    if (bits <= 8) {
        paletteSize = layout->coloursUsed;
        // Zero stands for the full table, and a count above the possible one is cut to it: 16
        // entries at 4 bits.
        if (paletteSize == 0 || paletteSize > (std::size_t{1} << bits))
            paletteSize = std::size_t{1} << bits;
        // The palette must end before the pixels begin: 256 entries after a 54-byte start need a
        // pixel offset of at least 1078.
        if (paletteOffset + paletteSize * 4 > pixelOffset)
            return std::nullopt;
    }

    PixelImage image;
    image.width = layout->width;
    image.height = static_cast<int>(rows);
    image.depth = 3;
    image.bytes.resize(columns * rows * 3);
    for (std::size_t row = 0; row < rows; ++row) {
        // A positive height means the file stores the bottom row first: of 3 rows, target row 0
        // reads source row 2.
        std::size_t sourceRow = layout->height > 0 ? rows - 1 - row : row;
        const unsigned char* source = file.data() + pixelOffset + sourceRow * stride;
        unsigned char* target = image.bytes.data() + row * columns * 3;
        for (std::size_t column = 0; column < columns; ++column, target += 3) {
            if (bits <= 8) {
                std::size_t bitOffset = column * static_cast<std::size_t>(bits);
                unsigned byte = source[bitOffset / 8];
                // The leftmost pixel sits in the highest bits. At 4 bits, column 3 has bit offset
                // 12, so it is byte 1 shifted by 0: the low half.
                unsigned index = (byte >> (8 - bits - bitOffset % 8)) & ((1u << bits) - 1);
                // An index past the palette draws black, as the platform does.
                if (index >= paletteSize) {
                    target[0] = target[1] = target[2] = 0;
                    continue;
                }
                const unsigned char* entry = file.data() + paletteOffset + index * 4;  // blue, green, red, unused
                target[0] = entry[2];
                target[1] = entry[1];
                target[2] = entry[0];
            } else {
                // At 32 bits the fourth byte is passed over, so the result carries no alpha.
                const unsigned char* pixel = source + column * static_cast<std::size_t>(bits / 8);
                target[0] = pixel[2];
                target[1] = pixel[1];
                target[2] = pixel[0];
            }
        }
    }
    return image;
}

// With sizes 16, 32 and 48, asking for 24 gives 32 and asking for 64 gives 48. The pointer refers
// into `images` and lasts only as long as that vector is unchanged.
const window::IconImage* PickIconImage(const std::vector<window::IconImage>& images, int size)
{
    const window::IconImage* larger = nullptr;
    const window::IconImage* largest = nullptr;
    for (const window::IconImage& image : images) {
        if (image.size == size)
            return &image;
        if (image.size > size && (larger == nullptr || image.size < larger->size))
            larger = &image;
        if (largest == nullptr || image.size > largest->size)
            largest = &image;
    }
    return larger != nullptr ? larger : largest;
}

PixelImage ToRgba(const window::IconImage& image)
{
    PixelImage rgba;
    rgba.width = image.size;
    rgba.height = image.size;
    rgba.depth = 4;
    std::size_t count = static_cast<std::size_t>(image.size > 0 ? image.size : 0);
    count *= count;
    // Pixels missing from a short image are transparent.
    rgba.bytes.assign(count * 4, 0);
    for (std::size_t i = 0; i < count && i < image.pixels.size(); ++i) {
        std::uint32_t pixel = image.pixels[i];
        // Alpha moves from the top byte to the last: 0x80FF0000 becomes FF 00 00 80.
        rgba.bytes[i * 4] = static_cast<unsigned char>(pixel >> 16);
        rgba.bytes[i * 4 + 1] = static_cast<unsigned char>(pixel >> 8);
        rgba.bytes[i * 4 + 2] = static_cast<unsigned char>(pixel);
        rgba.bytes[i * 4 + 3] = static_cast<unsigned char>(pixel >> 24);
    }
    return rgba;
}

} // namespace fltk_ui
