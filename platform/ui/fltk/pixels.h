#pragma once
// Pictures and icons of the window services as the pixel rows FLTK draws. Pure; no display needed.

#include "window/resources.h"

#include <optional>
#include <vector>

namespace fltk_ui {

// Pixel rows from the top, `depth` bytes per pixel: 3 (RGB) or 4 (RGBA).
struct PixelImage {
    int width = 0;
    int height = 0;
    int depth = 3;
    std::vector<unsigned char> bytes;
};

// The pixels of an uncompressed BMP file of 1, 4 or 8 bits with a palette, or of 24 or 32 bits;
// rows stored bottom-up or top-down. Nullopt for anything else or a file that is cut short.
std::optional<PixelImage> DecodeBitmap(const std::vector<unsigned char>& file);

// The image of an icon to show at `size` pixels: that size when the icon has it, else the
// smallest larger one, else the largest. Null when the icon has no image.
const window::IconImage* PickIconImage(const std::vector<window::IconImage>& images, int size);

// An icon image (0xAARRGGBB) as RGBA bytes.
PixelImage ToRgba(const window::IconImage& image);

} // namespace fltk_ui
