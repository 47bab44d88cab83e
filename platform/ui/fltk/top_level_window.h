#pragma once
// The FLTK window of a top-level window of the window services (a dialog, a message box, a file
// dialog): what every kind shares. It shows the caption, icons, wait cursor and visibility the
// services hold; it turns the title bar's close button, the keys and the system menu into user
// input (user_input.h); it takes no input while the services have the window disabled (a modal box
// above it), and brings that box to the front instead. UI thread only; every FLTK event and
// callback here runs inside the renderer's ProcessPendingInput or WaitForInput.

#include "ui/fltk/control.h"
#include "ui/fltk/key_codes.h"
#include "ui/fltk/popup_list.h"
#include "ui/fltk/renderer_context.h"

#include <FL/Fl_Double_Window.H>

#include <map>
#include <memory>
#include <vector>

namespace fltk_ui {

class TopLevelWindow : public Fl_Double_Window {
public:
    TopLevelWindow(HWND handle, const window::WindowView& view, int width, int height, RendererContext& context);
    ~TopLevelWindow() override;

    HWND Handle() const { return m_handle; }

    // The services changed `changed`: this window or one of its controls.
    virtual void Update(HWND changed, window::Change change);
    // Between BeginPaint and EndPaint: an icon drawn into the client area.
    virtual void PaintIcon(int x, int y, HICON icon);
    void ApplyWaitCursor();
    // The X server mapped or unmapped the window while FLTK has it shown: the desktop restored or
    // minimised it.
    void MappedByDesktop(bool mapped);

    int handle(int event) override;

protected:
    // Registers a control made inside this window and brings it up to the services' state.
    void AddControl(HWND handle, Control* control);
    Control* ControlOf(HWND handle) const;
    // What a key does here; the base sends it as WM_KEYDOWN to the control with the focus.
    virtual bool HandleKey(const KeyAction& action);
    // The title bar's close button.
    virtual void OnCloseBox();
    // Mouse and keys reach this window's own widgets only where the kind wants FLTK's handling.
    RendererContext& Context() { return m_context; }

private:
    static void OnWindowCallback(Fl_Widget* widget, void*);
    void ShowFromServices(bool visible);
    void PlaceBeforeFirstShow();
    void ApplyIcons();
    void ApplyTitleBarHints();
    void OpenSystemMenu(int screenX, int screenY);
    void RaiseModalAbove();
    void FocusServicesFocus();
    bool InputEnabled() const;
    bool PointOnControl(int x, int y) const;

    HWND m_handle;
    RendererContext& m_context;
    std::map<HWND, Control*> m_controls;
    std::unique_ptr<PopupList> m_systemMenu;
    std::vector<UINT> m_systemMenuIds;
    bool m_placed = false;
    bool m_hidingForServices = false;
};

} // namespace fltk_ui
