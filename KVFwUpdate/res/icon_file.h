#pragma once
// Reading an icon file (ICO): the images stored as 32-bit bitmaps with their alpha channel, which
// is how the artwork is written. Images in any other form are left out.

#include "window/resources.h"

#include <cstddef>
#include <vector>

namespace res {

std::vector<window::IconImage> ReadIconFile(const unsigned char* bytes, std::size_t size);

} // namespace res
