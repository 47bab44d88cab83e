/*
 * Holds the file chooser's decisions apart from its widgets: translating filters, completing
 * names, and judging a typed name or a starting name against the file system. The disk is only
 * queried, never changed. Queries use the error_code overloads, so a path that cannot be examined
 * counts as absent instead of throwing.
 */
#include "ui/fltk/file_choice.h"

#include "window/file_dialog.h"

#include <system_error>

namespace fltk_ui {

namespace {

std::string Trimmed(const std::string& text)
{
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string FltkPattern(const std::string& pattern)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound includes size(), so an empty pattern is handled once and yields "*". A trailing
    // ';' only adds an empty part, which is dropped.
    while (start <= pattern.size()) {
        std::size_t end = pattern.find(';', start);
        if (end == std::string::npos)
            end = pattern.size();
        std::string part = Trimmed(pattern.substr(start, end - start));
        if (!part.empty())
            parts.push_back(part == "*.*" ? std::string(1, '*') : part);
        start = end + 1;
    }
    if (parts.empty())
        return "*";
    if (parts.size() == 1)
        return parts.front();
    // "*.a; *.b" arrives here as two trimmed parts and leaves as "{*.a,*.b}".
    std::string joined = "{";
    for (std::size_t i = 0; i < parts.size(); ++i)
        joined += (i == 0 ? "" : ",") + parts[i];
    return joined + "}";
}

std::string WithDefaultExtension(const std::string& name, const std::string& defaultExtension)
{
    std::string extension = defaultExtension;
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    if (extension.empty() || name.empty())
        return name;
    std::filesystem::path path(name);
    // A name ending in a dot has "." as its extension and must not pass as complete. With "txt",
    // "a.b" stays, "a." becomes "a.txt" and "a" becomes "a.txt".
    if (path.has_extension() && path.extension() != ".")
        return name;
    if (name.back() == '.')
        return name + extension;
    return name + "." + extension;
}

ChoiceOutcome OutcomeOf(const window::FileDialogRequest& request, const std::filesystem::path& directory,
                        const std::string& typed)
{
    std::string name = Trimmed(typed);
    if (name.empty())
        return {};
    // Wildcards are tested before the name is treated as a path, so a pattern never reaches the
    // disk checks.
    if (name.find_first_of("*?") != std::string::npos)
        return {ChoiceOutcome::Kind::ApplyPattern, name};
    std::filesystem::path given(name);
    std::filesystem::path full = given.is_absolute() ? given : directory / given;
    std::error_code error;
    // Comes before the default extension is added: typing "docs" enters an existing folder docs
    // and does not name docs.txt.
    if (std::filesystem::is_directory(full, error))
        return {ChoiceOutcome::Kind::EnterDirectory, full.lexically_normal()};

    std::filesystem::path chosen = std::filesystem::path(WithDefaultExtension(full.string(), request.defaultExtension)).lexically_normal();
    // The folder is checked before the file, so a wrong folder is reported as such and not as a
    // missing file.
    if (!std::filesystem::is_directory(chosen.parent_path(), error))
        return {ChoiceOutcome::Kind::MissingFolder, chosen};
    bool exists = std::filesystem::exists(chosen, error);
    if (request.open && (request.flags & OFN_FILEMUSTEXIST) != 0 && !exists)
        return {ChoiceOutcome::Kind::MissingFile, chosen};
    if (!request.open && (request.flags & OFN_OVERWRITEPROMPT) != 0 && exists)
        return {ChoiceOutcome::Kind::AskOverwrite, chosen};
    // An open request without OFN_FILEMUSTEXIST also ends here with a name that does not exist.
    return {ChoiceOutcome::Kind::Answer, chosen};
}

StartingPoint StartingPointOf(const window::FileDialogRequest& request, const std::filesystem::path& workingDirectory)
{
    if (request.initialName.empty())
        return {workingDirectory, ""};
    std::filesystem::path initial(request.initialName);
    std::filesystem::path full = initial.is_absolute() ? initial : workingDirectory / initial;
    std::error_code error;
    if (std::filesystem::is_directory(full, error))
        return {full.lexically_normal(), ""};
    std::filesystem::path folder = full.parent_path();
    // Only the folder is replaced: "old/fw.bin" without a folder "old" starts in the working
    // directory and still offers "fw.bin".
    if (!std::filesystem::is_directory(folder, error))
        folder = workingDirectory;
    return {folder.lexically_normal(), initial.filename().string()};
}

} // namespace fltk_ui
