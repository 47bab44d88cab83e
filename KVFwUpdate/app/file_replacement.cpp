#include "app/file_replacement.h"

#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// As many links as the system itself follows in one lookup.
constexpr int MostLinksFollowed = 40;

std::optional<fs::path> FollowLinks(fs::path path)
{
    for (int followed = 0; followed <= MostLinksFollowed; ++followed) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return path;
        const fs::path next = fs::read_symlink(path, error);
        if (error)
            return std::nullopt;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return std::nullopt;
}

// Short whatever the target's name, so that it is valid wherever the target's name is.
fs::path TemporaryBeside(const fs::path& target)
{
    const std::string base = ".kv-" + std::to_string(::getpid());
    for (int attempt = 0;; ++attempt) {
        fs::path candidate = target.parent_path() / (base + "-" + std::to_string(attempt) + ".tmp");
        std::error_code error;
        if (!fs::exists(fs::symlink_status(candidate, error)))
            return candidate;
    }
}

} // namespace

std::optional<FileReplacement> PlanReplacement(const std::string& path)
{
    std::optional<fs::path> target = FollowLinks(path);
    if (!target)
        return std::nullopt;
    return FileReplacement{*target, TemporaryBeside(*target)};
}

bool KeepTargetPermissions(const FileReplacement& replacement)
{
    std::error_code error;
    const fs::file_status target = fs::status(replacement.target, error);
    if (!fs::is_regular_file(target))
        return true;
    fs::permissions(replacement.temporary, target.permissions() & fs::perms::mask, fs::perm_options::replace, error);
    return !error;
}
