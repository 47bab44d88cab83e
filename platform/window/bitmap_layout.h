#pragma once
// Where the pixels of an uncompressed BMP file lie, read from its headers. Shared by the bitmap
// loader and the renderers' decoders, so that each trusts the same checks: the numbers of a header
// are outside bytes, and no product of them may wrap or reach past the file.

#include <cstddef>
#include <optional>
#include <vector>

namespace window {

struct BitmapLayout {
    int width = 0;         // > 0
    int height = 0;        // as stored: > 0 bottom-up rows, < 0 top-down rows; never INT_MIN
    int bitsPerPixel = 0;  // > 0
    std::size_t infoHeaderSize = 0;
    std::size_t pixelOffset = 0;
    std::size_t stride = 0; // bytes a row, padded to 4
    std::size_t rows = 0;   // the magnitude of height; rows * stride bytes from pixelOffset are in the file
    std::size_t coloursUsed = 0; // palette entries the header names; 0: as many as the depth allows
};

// Nullopt when the bytes are no uncompressed BMP file or its pixels do not fit in it.
std::optional<BitmapLayout> ReadBitmapLayout(const std::vector<unsigned char>& file);

} // namespace window
