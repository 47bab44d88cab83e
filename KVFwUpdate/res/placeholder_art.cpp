#include "res/updater_resources.h"

#include <cstdint>

namespace res {

namespace {

void PutLittleEndian(std::vector<unsigned char>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

// A colour of its own for each resource number, so that tests and people can tell pictures apart.
std::uint32_t ColourOf(WORD id)
{
    // The multiplication is unsigned and wraps, which spreads neighbouring numbers far apart.
    std::uint32_t seed = id * 2654435761u;
    // The masks keep each channel between 0x40 and 0x7F, dark enough to stand out from white, with
    // full alpha.
    return 0xFF000000u | ((seed >> 8) & 0x7F7F7F) | 0x404040;
}

} // namespace

std::vector<unsigned char> PlaceholderPicture(WORD id, int width, int height)
{
    constexpr std::uint32_t FileHeaderSize = 14;
    constexpr std::uint32_t InfoHeaderSize = 40;
    constexpr std::uint32_t PaletteSize = 256 * 4;
    // BMP rows are padded to a multiple of four bytes: a width of 5 takes 8, while 400 stays 400.
    auto rowSize = static_cast<std::uint32_t>((width + 3) / 4 * 4);
    std::uint32_t pixelOffset = FileHeaderSize + InfoHeaderSize + PaletteSize;
    // A 400 by 187 picture has its pixels at 1,078 and comes to 1,078 + 74,800 = 75,878 bytes.
    std::uint32_t fileSize = pixelOffset + rowSize * static_cast<std::uint32_t>(height);

    std::vector<unsigned char> file;
    file.reserve(fileSize);
    file.push_back('B');
    file.push_back('M');
    PutLittleEndian(file, fileSize, 4);
    PutLittleEndian(file, 0, 4);
    PutLittleEndian(file, pixelOffset, 4);
    PutLittleEndian(file, InfoHeaderSize, 4);
    PutLittleEndian(file, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(file, static_cast<std::uint32_t>(height), 4);  // positive: rows from the bottom
    PutLittleEndian(file, 1, 2);   // planes
    PutLittleEndian(file, 8, 2);   // bits per pixel
    PutLittleEndian(file, 0, 4);   // no compression
    PutLittleEndian(file, rowSize * static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(file, 2835, 4);  // 72 dpi
    PutLittleEndian(file, 2835, 4);
    PutLittleEndian(file, 256, 4);
    PutLittleEndian(file, 0, 4);

    // Palette: a ramp from white to the picture's colour.
    std::uint32_t colour = ColourOf(id);
    for (int index = 0; index < 256; ++index) {
        // Index 0 gives 255 and index 255 the full channel; for a channel of 64, index 100 gives
        // 255 - 74 = 181.
        auto mix = [&](int shift) {
            int full = static_cast<int>((colour >> shift) & 0xFF);
            return static_cast<unsigned char>(255 - (255 - full) * index / 255);
        };
        file.push_back(mix(0));   // blue
        file.push_back(mix(8));   // green
        file.push_back(mix(16));  // red
        file.push_back(0);
    }
    // A frame round a diagonal ramp.
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < static_cast<int>(rowSize); ++column) {
            bool frame = row < 4 || row >= height - 4 || column < 4 || column >= width - 4;
            // Shades are palette indices. Inside the frame they stay below 200, so the frame at
            // 255 is the darkest part.
            int shade = frame ? 255 : (column + row) * 200 / (width + height);
            // Columns past the width are row padding and are written as zero.
            file.push_back(column < width ? static_cast<unsigned char>(shade) : 0);
        }
    }
    return file;
}

std::vector<window::IconImage> PlaceholderIcon(WORD id, const std::vector<int>& sizes)
{
    std::vector<window::IconImage> images;
    std::uint32_t colour = ColourOf(id);
    for (int size : sizes) {
        window::IconImage image{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), 0)};
        // A filled disc on a transparent ground.
        double radius = size / 2.0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Distances are taken from pixel centres. At size 16 the corner lies 7.5 away on
                // both axes, and 112.5 exceeds 64, so it stays transparent.
                double dx = x + 0.5 - radius;
                double dy = y + 0.5 - radius;
                if (dx * dx + dy * dy <= radius * radius)
                    image.pixels[static_cast<std::size_t>(y * size + x)] = colour;
            }
        }
        images.push_back(std::move(image));
    }
    return images;
}

} // namespace res
