#pragma once
// The updater's resources as one module: the two dialog templates, the string table, the step
// pictures and the icons. Built on first use; it lives as long as the program.

#include "window/resources.h"

const window::ResourceModule& UpdaterResources();

namespace res {
// Parts of the module, for the module's own assembly.
window::DialogTemplate UpdaterDialogTemplate();
window::DialogTemplate AboutDialogTemplate();
// The step picture with that number: the BMP file of KVFwUpdate/res/artwork; empty when there is none.
std::vector<unsigned char> ArtworkPicture(WORD id);
// The images of the icon with that number, from its ICO file in KVFwUpdate/res/artwork.
std::vector<window::IconImage> ArtworkIcon(WORD id);
} // namespace res
