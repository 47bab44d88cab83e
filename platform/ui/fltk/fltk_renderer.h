#pragma once
// The desktop renderer: real windows on an X display through FLTK 1.3.
//
// Dialogs become FLTK windows of their template's size (dialog units to pixels from the dialog
// font, dialog_font.h), each control the widget of control_style.h; message boxes and file dialogs
// are FLTK windows drawn here. FLTK runs inside the services' message loop: PeekMessageA and
// GetMessage hand FLTK's pending events over (ProcessPendingInput), GetMessage waits in Fl::wait
// (WaitForInput), and PostMessageA from any thread wakes that wait through Fl::awake. No FLTK
// call here runs a loop of its own (no fl_choice, no native chooser, no pulldown menu), so every
// nested loop of the services keeps dispatching posted messages and timers.
//
// Not for tests that need no display: the headless renderer serves those.

#include "ui/fltk/renderer_context.h"
#include "window/renderer.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

namespace fltk_ui {

class TopLevelWindow;

class FltkRenderer final : public window::Renderer {
public:
    // UI thread. Opens the X display named by $DISPLAY for FLTK (once per process; a later call uses
    // the same display). Null with `error` set when it cannot be opened.
    static std::unique_ptr<FltkRenderer> Open(std::string& error);
    ~FltkRenderer() override;
    FltkRenderer(const FltkRenderer&) = delete;
    FltkRenderer& operator=(const FltkRenderer&) = delete;

    // UI thread: the FLTK window of a top-level window of the services, or null (for tests that
    // look at what is on the screen).
    TopLevelWindow* WindowOf(HWND topLevel) const;

    window::BaseUnits DialogBaseUnits() const override;
    void WindowCreated(HWND topLevel) override;
    void WindowChanged(HWND window, window::Change change) override;
    void WindowDestroyed(HWND topLevel) override;
    void DrawIcon(HWND window, int x, int y, HICON icon) override;
    void WaitCursorChanged(bool shown) override;
    void ProcessPendingInput() override;
    void WaitForInput(std::optional<std::chrono::milliseconds> timeout) override;
    // Any thread; never blocks: one awake message stands for any number of posts until the UI
    // thread looks again.
    void Wake() override;

private:
    FltkRenderer();

    RendererContext m_context;
    std::map<HWND, std::unique_ptr<TopLevelWindow>> m_windows;
    std::atomic<bool> m_wakePending{false};
};

} // namespace fltk_ui
