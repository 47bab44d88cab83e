#pragma once
// The updater's resources as one module: the two dialog templates, the string table, the step
// pictures and the icons. Built on first use; it lives as long as the program.

#include "window/resources.h"

const window::ResourceModule& UpdaterResources();

namespace res {
// Parts of the module, for the module's own assembly.
window::DialogTemplate UpdaterDialogTemplate();
window::DialogTemplate AboutDialogTemplate();
// An uncompressed 8-bit BMP file with a 256-colour palette, a placeholder until the artwork comes.
std::vector<unsigned char> PlaceholderPicture(WORD id, int width, int height);
// One image per size: a plain placeholder until the artwork comes.
std::vector<window::IconImage> PlaceholderIcon(WORD id, const std::vector<int>& sizes);
} // namespace res
