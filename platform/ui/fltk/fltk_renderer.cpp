/*
 * Keeps one FLTK window for each top-level window the services announce, in a map keyed by handle,
 * and passes their notifications on to it. Open connects to the display once per process; the
 * constructor then settles font and base units in m_context, which the windows share by reference.
 * WindowCreated picks the window class, and WindowChanged and DrawIcon look the window up through
 * WindowOf. The message loop drives FLTK through ProcessPendingInput and WaitForInput, and Wake
 * ends such a wait.
 */
#include "ui/fltk/fltk_renderer.h"

#include "ui/fltk/dialog_font.h"
#include "ui/fltk/dialog_window.h"
#include "ui/fltk/file_chooser_window.h"
#include "ui/fltk/message_box_window.h"
#include "window/window_view.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cstdlib>

namespace fltk_ui {

namespace {

// The templates were laid out for these base units (a sans-serif 8 point dialog font).
constexpr window::BaseUnits TemplateUnits{6, 13};
constexpr const char* Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// fl_width and fl_height report on the current font, so fl_font has to come first. The width
// covers all 52 letters, rounded to the nearest pixel.
FontMetrics Measure(int size)
{
    fl_font(FL_HELVETICA, size);
    return FontMetrics{static_cast<int>(fl_width(Alphabet) + 0.5), fl_height()};
}

bool g_displayOpen = false;

// X's own word on mapping: FLTK tells a window nothing when the desktop minimises it. Runs inside
// FLTK's event handling on the UI thread, before FLTK sees the event.
int OnXEvent(void* event, void*)
{
    const XEvent& x = *static_cast<const XEvent*>(event);
    if (x.type != MapNotify && x.type != UnmapNotify)
        return 0;
    // fl_find gives null for an X window FLTK does not know, and the cast then stays null too, so
    // such events are passed over.
    if (auto* window = dynamic_cast<TopLevelWindow*>(fl_find(x.xany.window)))
        window->MappedByDesktop(x.type == MapNotify);
    // Zero leaves the event to FLTK, which still has to do its own handling of it.
    return 0;
}

} // namespace

std::unique_ptr<FltkRenderer> FltkRenderer::Open(std::string& error)
{
    if (!g_displayOpen) {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            const char* name = std::getenv("DISPLAY");
            error = std::string("cannot open the X display \"") + (name != nullptr ? name : "") + "\"";
            return nullptr;
        }
        fl_open_display(display);
        // Sets up the pipe through which Fl::awake reaches Fl::wait from other threads. The UI
        // thread keeps the lock; Fl::wait lets go of it while it waits.
        Fl::lock();
        Fl::scheme("gtk+");
        Fl::add_system_handler(&OnXEvent, nullptr);
        g_displayOpen = true;
    }
    return std::unique_ptr<FltkRenderer>(new FltkRenderer());
}

FltkRenderer::FltkRenderer()
{
    // Measuring needs the open display, which is why Open connects before it constructs the
    // renderer.
    m_context.fontSize = ChooseDialogFontSize(Measure, 8, 14, TemplateUnits);
    m_context.units = BaseUnitsOf(Measure(m_context.fontSize));
    // Widgets take this size when they are constructed, so it is set before there is any window.
    FL_NORMAL_SIZE = static_cast<Fl_Fontsize>(m_context.fontSize);
    m_context.find = [this](HWND handle) { return WindowOf(handle); };
}

FltkRenderer::~FltkRenderer()
{
    m_windows.clear();
    Fl::check();
}

TopLevelWindow* FltkRenderer::WindowOf(HWND topLevel) const
{
    auto found = m_windows.find(topLevel);
    return found != m_windows.end() ? found->second.get() : nullptr;
}

window::BaseUnits FltkRenderer::DialogBaseUnits() const { return m_context.units; }

void FltkRenderer::WindowCreated(HWND topLevel)
{
    auto view = window::Describe(topLevel);
    if (!view)
        return;
    std::unique_ptr<TopLevelWindow> made;
    switch (view->kind) {
    case window::WindowKind::MessageBox:
        made = std::make_unique<MessageBoxWindow>(topLevel, *view, m_context);
        break;
    case window::WindowKind::FileDialog:
        made = std::make_unique<FileChooserWindow>(topLevel, *view, m_context);
        break;
    default:
        made = std::make_unique<DialogWindow>(topLevel, *view, m_context);
        break;
    }
    // Stored before the visibility notice below, because WindowChanged finds the window through
    // this map.
    m_windows[topLevel] = std::move(made);
    if (view->visible)
        WindowChanged(topLevel, window::Change::Visible);
}

void FltkRenderer::WindowChanged(HWND changed, window::Change change)
{
    auto view = window::Describe(changed);
    if (!view)
        return;
    // A control's change goes to the window of its parent, which still receives the control's own
    // handle.
    HWND top = view->parent != nullptr ? view->parent : changed;
    if (TopLevelWindow* window = WindowOf(top))
        window->Update(changed, change);
}

void FltkRenderer::WindowDestroyed(HWND topLevel) { m_windows.erase(topLevel); }

void FltkRenderer::DrawIcon(HWND target, int x, int y, HICON icon)
{
    if (TopLevelWindow* window = WindowOf(target))
        window->PaintIcon(x, y, icon);
}

void FltkRenderer::WaitCursorChanged(bool shown)
{
    m_context.waitCursor = shown;
    for (auto& [handle, window] : m_windows)
        window->ApplyWaitCursor();
    Fl::flush();
}

void FltkRenderer::ProcessPendingInput()
{
    // Cleared before the events are handled: a Wake during Fl::check then posts a new message
    // instead of being swallowed by the old flag.
    m_wakePending.store(false);
    Fl::check();
}

void FltkRenderer::WaitForInput(std::optional<std::chrono::milliseconds> timeout)
{
    m_wakePending.store(false);
    // FLTK counts in seconds, so 250 ms becomes 0.25; without a timeout the wait is practically
    // endless.
    Fl::wait(timeout ? static_cast<double>(timeout->count()) / 1000.0 : 1e20);
}

void FltkRenderer::Wake()
{
    if (!m_wakePending.exchange(true))
        Fl::awake();
}

} // namespace fltk_ui
