#pragma once
// The files of KVFwUpdate/res/artwork as the build embedded them.

#include <cstddef>
#include <string>
#include <vector>

namespace res {

struct EmbeddedFile {
    std::string name;  // "139_not_found.bmp": the resource number comes first
    const unsigned char* bytes;
    std::size_t size;
};

const std::vector<EmbeddedFile>& EmbeddedFiles();

} // namespace res
