/*
 * Finds embedded artwork by resource number and file extension, and returns a picture as its raw
 * file bytes or an icon as decoded images. A missing file gives an empty vector, not an error.
 */
#include "res/updater_resources.h"

#include "res/embedded_files.h"
#include "res/icon_file.h"

#include <string>

namespace res {

namespace {

const EmbeddedFile* FindFile(WORD id, const std::string& extension)
{
    // The underscore ends the number, so 13 does not match "139_not_found.bmp".
    std::string prefix = std::to_string(id) + "_";
    for (const EmbeddedFile& file : EmbeddedFiles()) {
        if (file.name.rfind(prefix, 0) == 0 && file.name.size() > extension.size() &&
            file.name.compare(file.name.size() - extension.size(), extension.size(), extension) == 0)
            return &file;
    }
    return nullptr;
}

} // namespace

std::vector<unsigned char> ArtworkPicture(WORD id)
{
    const EmbeddedFile* file = FindFile(id, ".bmp");
    return file != nullptr ? std::vector<unsigned char>(file->bytes, file->bytes + file->size) : std::vector<unsigned char>{};
}

std::vector<window::IconImage> ArtworkIcon(WORD id)
{
    const EmbeddedFile* file = FindFile(id, ".ico");
    return file != nullptr ? ReadIconFile(file->bytes, file->size) : std::vector<window::IconImage>{};
}

} // namespace res
