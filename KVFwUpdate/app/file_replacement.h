#pragma once
// Replacing a file safely: the new content is written under a temporary name beside the file it
// replaces and renamed over it in one step once it is whole, so that a failure at any point leaves
// the old file as it was. A symbolic link is followed to the file it names (the link stays a link),
// and the replaced file's permission bits stay. UI thread.

#include <filesystem>
#include <optional>
#include <string>

struct FileReplacement {
    std::filesystem::path target;    // the file replaced: the path with its links followed
    std::filesystem::path temporary; // a short name in the target's folder that no file has yet
};

// Nothing when the path's links lead round in a circle or cannot be read.
std::optional<FileReplacement> PlanReplacement(const std::string& path);

// Gives the temporary file the permission bits of the target, when the target exists; a new file
// keeps the usual ones. False when they cannot be set.
bool KeepTargetPermissions(const FileReplacement& replacement);
