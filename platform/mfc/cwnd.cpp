/*
 * Connects C++ objects to windows through a map from handle to object, shared by all threads under
 * a mutex. AfxWndProc receives a window's message, finds its object and calls WindowProc, which
 * tries the message map and passes unhandled messages to the procedure saved in m_superProc. An
 * existing window joins by subclassing; a dialog under construction joins on its first message,
 * through an object parked in a thread-local slot. Another thread-local holds the message being
 * handled, so that Default can forward it.
 */
#include "mfc/cwnd.h"

#include "mfc/data_exchange.h"
#include "window/dialogs.h"
#include "window/message_loop.h"
#include "window/system_menu.h"
#include "window/window_functions.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// Bound objects by handle. Handles are never reused, so an entry can only be stale by mistake.
std::mutex g_boundMutex;
// Hold g_boundMutex while using the returned map. It protects the map only, not the lifetime of
// the objects it points to.
std::map<HWND, CWnd*>& BoundWindows()
{
    static std::map<HWND, CWnd*> bound;
    return bound;
}

void Bind(HWND window, CWnd* object)
{
    std::lock_guard lock(g_boundMutex);
    BoundWindows()[window] = object;
}

void Unbind(HWND window)
{
    std::lock_guard lock(g_boundMutex);
    BoundWindows().erase(window);
}

// The message being handled on this thread, for CWnd::Default.
thread_local MSG t_current;

struct CurrentMessage {
    // This initializer runs before the constructor body, so it captures the outer message. When a
    // handler sends another message, the inner dispatch restores the outer one on return, and a
    // later Default still forwards the right message.
    MSG saved = t_current;
    CurrentMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        t_current.hwnd = window;
        t_current.message = message;
        t_current.wParam = wParam;
        t_current.lParam = lParam;
    }
    ~CurrentMessage() { t_current = saved; }
};

struct Creating {
    CWnd* window = nullptr;
};
thread_local Creating t_creating;

} // namespace

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text) { return AppendMenuA(m_hMenu, flags, id, text); }

CWnd::~CWnd()
{
    // Wrappers made by FromHandle are never bound, so destroying one leaves its window's procedure
    // alone.
    if (m_bound)
        UnsubclassWindow();
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    std::lock_guard lock(g_boundMutex);
    auto found = BoundWindows().find(window);
    return found == BoundWindows().end() ? nullptr : found->second;
}

CWnd* CWnd::FromHandle(HWND window)
{
    if (CWnd* bound = FromHandlePermanent(window))
        return bound;
    if (!IsWindow(window))
        return nullptr;
    thread_local std::map<HWND, std::unique_ptr<CWnd>> wrappers;
    // Wrappers of dead windows are dropped on the next call that gets this far on this thread, so
    // callers must not keep the returned pointer beyond the window's life.
    std::erase_if(wrappers, [](const auto& entry) { return !IsWindow(entry.first); });
    auto& wrapper = wrappers[window];
    if (!wrapper) {
        wrapper = std::make_unique<CWnd>();
        wrapper->m_hWnd = window;
    }
    return wrapper.get();
}

BOOL CWnd::SubclassWindow(HWND window)
{
    // One object per window and one window per object: a second binding on either side is refused
    // with nothing changed.
    if (m_bound || !IsWindow(window) || FromHandlePermanent(window) != nullptr)
        return FALSE;
    // The swap returns the previous procedure, which becomes the destination for unhandled
    // messages and is put back on unbinding.
    m_superProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    m_hWnd = window;
    m_bound = true;
    Bind(window, this);
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    return parent != nullptr && SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

HWND CWnd::UnsubclassWindow()
{
    // Cleared first, so a PostMessage from another thread reads null from here on. An unbound
    // wrapper just loses its handle.
    HWND window = m_hWnd.exchange(nullptr);
    if (!m_bound)
        return window;
    m_bound = false;
    Unbind(window);
    // A window that is already gone has no procedure to restore.
    if (IsWindow(window) && m_superProc != nullptr)
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    return window;
}

void CWnd::BindCreated(HWND window, WNDPROC superProc)
{
    m_superProc = superProc;
    m_hWnd = window;
    m_bound = true;
    Bind(window, this);
}

// Forwards the original parameters of the current dispatch, not changed copies a handler may hold.
// It goes through the virtual DefWindowProc, so an override there sees the message too.
LRESULT CWnd::Default() { return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // GetMessageMap is virtual, so the search starts at the object's most derived map and a
    // derived entry hides a base entry for the same message.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), message, wParam);
    if (entry == nullptr)
        return FALSE;
    LRESULT handled = entry->handler(this, wParam, lParam);
    if (result != nullptr)
        *result = handled;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(m_superProc, m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    // The exchange object lives only for this call. An exception from a DoDataExchange override,
    // such as DDX_Control's, passes through to the caller.
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return PostMessageA(m_hWnd.load(), message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return SendMessageA(m_hWnd.load(), message, wParam, lParam);
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
void CWnd::SetWindowText(LPCSTR text) { SetWindowTextA(m_hWnd, text); }
int CWnd::GetWindowText(LPSTR buffer, int size) const { return GetWindowTextA(m_hWnd, buffer, size); }
int CWnd::GetWindowTextLength() const { return GetWindowTextLengthA(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT periodMs, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, periodMs, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
BOOL CWnd::DestroyWindow() { return ::DestroyWindow(m_hWnd); }

void CWnd::GetWindowText(CString& text) const
{
    // One extra byte for the terminator; the text is then cut to the count actually copied.
    std::string buffer(static_cast<std::size_t>(GetWindowTextLength()) + 1, '\0');
    int copied = GetWindowText(buffer.data(), static_cast<int>(buffer.size()));
    buffer.resize(static_cast<std::size_t>(copied));
    text = CString(std::move(buffer));
}

CMenu* CWnd::GetSystemMenu(BOOL revert)
{
    HMENU menu = ::GetSystemMenu(m_hWnd, revert);
    if (menu == nullptr)
        return nullptr;
    // The result points at a member of this object, so it lasts as long as the object, and a later
    // call overwrites its handle.
    m_systemMenu.m_hMenu = menu;
    return &m_systemMenu;
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnPaint() { Default(); }
HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = CWnd::FromHandlePermanent(window);
    // No binding yet: this may be the first message of a dialog being built, so claim the waiting
    // object. Without one, the window gets default handling.
    if (object == nullptr)
        object = mfc::CreatingWindow::Take();
    if (object == nullptr)
        return DefWindowProcA(window, message, wParam, lParam);
    // The window was created with AfxWndProc as its procedure, so there is no earlier one to save,
    // and DefDlgProcA serves as the fallback.
    if (!object->m_bound)
        object->BindCreated(window, DefDlgProcA);
    CurrentMessage current(window, message, wParam, lParam);
    LRESULT result = object->WindowProc(message, wParam, lParam);
    // Looked up again because a handler may have unbound or deleted the object; the pointer is
    // touched only if the map still holds it. Unbinding waits until the handlers have run, so they
    // can still use m_hWnd.
    if (message == WM_DESTROY && CWnd::FromHandlePermanent(window) == object) {
        object->m_bound = false;
        Unbind(window);
        object->m_hWnd = nullptr;
    }
    return result;
}

namespace mfc {

CreatingWindow::CreatingWindow(CWnd* window) { t_creating.window = window; }
CreatingWindow::~CreatingWindow() { t_creating.window = nullptr; }

CWnd* CreatingWindow::Take()
{
    CWnd* window = t_creating.window;
    // Emptied on first use, so that another window created while this dialog is being built does
    // not claim the same object.
    t_creating.window = nullptr;
    return window;
}

} // namespace mfc
