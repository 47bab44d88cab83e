// The bitmap and icon decoders on arbitrary file bytes: they read nothing outside the input (the
// input is copied into a buffer of its exact size, so AddressSanitizer sees a read past it), refuse
// a bad header, and describe only what the file holds.
#include "fuzz_check.h"
#include "res/icon_file.h"
#include "ui/fltk/pixels.h"
#include "window/resources.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<unsigned char> file(data, data + size);

    int width = 0, height = 0, bits = 0;
    if (window::ReadBitmapHeader(file, width, height, bits)) {
        FUZZ_CHECK(width > 0 && height != 0 && bits > 0);
        // The rows it accepts are in the file.
        const auto rowBytes = (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
        const std::uint64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
        FUZZ_CHECK(rows <= size / rowBytes);
    }
    if (auto image = fltk_ui::DecodeBitmap(file)) {
        FUZZ_CHECK(window::ReadBitmapHeader(file, width, height, bits));
        FUZZ_CHECK(image->width == width && image->height == (height < 0 ? -height : height));
        FUZZ_CHECK(image->bytes.size() == static_cast<std::size_t>(image->width) * image->height * image->depth);
    }

    // An exact copy, so a read past the end is a read past an allocation.
    auto bytes = std::make_unique<unsigned char[]>(size);
    std::copy(data, data + size, bytes.get());
    for (const window::IconImage& icon : res::ReadIconFile(size > 0 ? bytes.get() : nullptr, size)) {
        FUZZ_CHECK(icon.size > 0);
        FUZZ_CHECK(icon.pixels.size() == static_cast<std::size_t>(icon.size) * static_cast<std::size_t>(icon.size));
        FUZZ_CHECK(icon.pixels.size() * 4 <= size); // every pixel came from the file
        const fltk_ui::PixelImage rgba = fltk_ui::ToRgba(icon);
        FUZZ_CHECK(rgba.bytes.size() == icon.pixels.size() * 4);
    }
    return 0;
}
