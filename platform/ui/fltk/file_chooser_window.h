#pragma once
// The window of an open or save dialog, drawn by the renderer itself as a window of the one event
// loop: a folder with its files (filtered by the chosen filter), a name field, the filters, OK and
// Cancel; the overwrite question of a save dialog is a panel of this window, not a loop of its own.
// The answer goes back through AnswerFileDialog. UI thread only.

#include "ui/fltk/top_level_window.h"

#include <filesystem>
#include <optional>
#include <string>

class Fl_File_Browser;
class Fl_Group;
class Fl_Input;

namespace fltk_ui {

class DropDownList;
class PushButton;
class TextStatic;

class FileChooserWindow final : public TopLevelWindow {
public:
    FileChooserWindow(HWND handle, const window::WindowView& view, RendererContext& context);

    int handle(int event) override;

protected:
    bool HandleKey(const KeyAction& action) override;
    void OnCloseBox() override;

private:
    static void OnListCallback(Fl_Widget* widget, void* self);
    static void OnFolderCallback(Fl_Widget* widget, void* self);
    void ShowFolder(const std::filesystem::path& folder);
    void ApplyFilter(int index);
    void Accept();
    void Answer(std::optional<std::filesystem::path> path);
    void Ask(const std::filesystem::path& path);
    void EndQuestion();
    void SayStatus(const std::string& text);

    window::FileDialogRequest m_request;
    std::filesystem::path m_folder;
    std::filesystem::path m_pendingOverwrite;
    std::string m_pattern;
    Fl_Input* m_folderField = nullptr;
    Fl_File_Browser* m_files = nullptr;
    Fl_Input* m_nameField = nullptr;
    DropDownList* m_filters = nullptr;
    TextStatic* m_status = nullptr;
    Fl_Group* m_question = nullptr;
    TextStatic* m_questionText = nullptr;
    PushButton* m_questionNo = nullptr;
    bool m_answered = false;
};

} // namespace fltk_ui
