#pragma once
// What a renderer (or a test) can read about a window: a snapshot of the state that the window
// services hold. Reading never changes anything and never dispatches a message. UI thread only.

#include "window/user_types.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace window {

enum class WindowKind {
    Dialog,      // a window built from a dialog template
    MessageBox,  // the box of MessageBoxA; its buttons are Button children
    FileDialog,  // the open or save dialog of GetOpenFileNameA / GetSaveFileNameA
    Button,
    Edit,
    Static,
    ComboBox,
    ProgressBar,
};

struct ComboItem {
    std::string text;
    DWORD_PTR data = 0;
};

struct MenuItem {
    UINT flags = 0;  // MF_STRING or MF_SEPARATOR
    UINT id = 0;
    std::string text;
};

// One filter entry of a file dialog: "KV512 Backup Files (*.kv512bak)" and "*.kv512bak".
struct FileFilter {
    std::string description;
    std::string pattern;
};

// What a file dialog asks for. The answer goes back through AnswerFileDialog (user_input.h).
struct FileDialogRequest {
    bool open = true;  // false: a save dialog
    std::string title;  // empty: the platform's own ("Open" / "Save As")
    std::vector<FileFilter> filters;
    std::string defaultExtension;
    std::string initialName;
    DWORD flags = 0;
};

struct WindowView {
    HWND handle = nullptr;
    HWND parent = nullptr;  // null for a top-level window
    HWND owner = nullptr;   // top-level windows: the window disabled while this one is modal
    WindowKind kind = WindowKind::Dialog;
    int controlId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT dialogUnits;  // the template's rectangle (x, y, x + width, y + height)
    RECT pixels;       // children: in the parent's client area; top-level: client size at (0, 0)
    std::string text;  // caption of a top-level window, text of a control, message of a box
    std::string caption;  // message boxes: the title
    std::string fontName;  // top-level windows from a template
    int fontPoints = 0;
    bool visible = false;
    bool enabled = true;  // the window's own flag; see IsInputEnabled for what the user may use
    bool iconic = false;
    bool focused = false;
    // Combo boxes.
    std::vector<ComboItem> items;
    int selection = -1;
    // Progress bars.
    int rangeLow = 0;
    int rangeHigh = 100;
    int position = 0;
    // Statics: SS_BITMAP shows bitmap, SS_ICON shows icon.
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
    // Top-level windows: icons set with WM_SETICON, and the system menu (empty without WS_SYSMENU).
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    bool hasSystemMenu = false;
    std::vector<MenuItem> systemMenu;
    // Message boxes: MB_OK, MB_YESNO, ...
    UINT messageBoxType = 0;
    // File dialogs.
    std::optional<FileDialogRequest> fileDialog;
};

// The snapshot of a window; nullopt when the handle names no window.
std::optional<WindowView> Describe(HWND window);
// Child windows in template order, which is the tab order.
std::vector<HWND> Children(HWND window);
// Top-level windows of the calling thread, oldest first.
std::vector<HWND> TopLevelWindows();
// True when the user may act on the window: it and every window above it are enabled and visible.
bool IsInputEnabled(HWND window);

} // namespace window
