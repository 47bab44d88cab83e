#pragma once
// The application's settings: integers by section and entry in one ini file,
// $XDG_CONFIG_HOME/<registry key>/<application name>.ini ($HOME/.config when XDG_CONFIG_HOME is
// not set). Names of sections and entries compare without regard to case (mfc/profile_text.h). A
// write replaces the file through a temporary file beside it, so the file is either the old one or
// the new one. Only a regular file is read or replaced: anything else in its place (a FIFO, a
// device, a directory) reads as no settings and is left alone. UI thread only.

#include <filesystem>
#include <optional>
#include <string>

namespace mfc {

// Where the settings of that application live; empty when neither variable gives a place.
std::filesystem::path ProfilePath(const std::string& registryKey, const std::string& applicationName);

class ProfileFile {
public:
    explicit ProfileFile(std::filesystem::path path) : m_path(std::move(path)) {}

    // The value, or nullopt when the file, the entry or a number there is missing or unreadable.
    // Never blocks on what stands at the path.
    std::optional<int> ReadInt(const std::string& section, const std::string& entry) const;
    // Stores the value with the file's other values; false (and the file as it was) when it cannot,
    // also when the file is there but cannot be read whole or is no regular file.
    bool WriteInt(const std::string& section, const std::string& entry, int value) const;

private:
    std::filesystem::path m_path;
};

} // namespace mfc
