#pragma once
// The rules of the file chooser that do not need a display: filter patterns, the default extension
// and what the chooser's OK button does with a name.

#include "window/window_view.h"

#include <filesystem>
#include <string>

namespace fltk_ui {

// A filter pattern of the platform ("*.kv512fw", "*.a;*.b", "*.*") as FLTK's filename pattern
// ("*.kv512fw", "{*.a,*.b}", "*"): the platform's "*.*" matches names without a dot too.
std::string FltkPattern(const std::string& pattern);

// The name with ".ext" added when it has no extension of its own and an extension is given.
std::string WithDefaultExtension(const std::string& name, const std::string& defaultExtension);

// What pressing OK with `typed` (as in the name field) in `directory` leads to.
struct ChoiceOutcome {
    enum class Kind {
        Nothing,        // empty name: stay
        EnterDirectory, // the name is a directory: show it
        ApplyPattern,   // the name holds '*' or '?': list what matches it, as a filter does
        MissingFile,    // an open dialog that needs an existing file was given another name: stay, say so
        MissingFolder,  // the name's folder does not exist: stay, say so
        AskOverwrite,   // a save dialog with the overwrite question and the file exists: ask first
        Answer,         // answer the dialog with `path`
    };
    Kind kind = Kind::Nothing;
    std::filesystem::path path;
};
ChoiceOutcome OutcomeOf(const window::FileDialogRequest& request, const std::filesystem::path& directory,
                        const std::string& typed);

// The directory the chooser opens in and the name it offers, from the dialog's initial name
// (which may hold a directory) and the working directory.
struct StartingPoint {
    std::filesystem::path directory;
    std::string name;
};
StartingPoint StartingPointOf(const window::FileDialogRequest& request, const std::filesystem::path& workingDirectory);

} // namespace fltk_ui
