#pragma once
// CWnd: a C++ object bound to one window. Messages of a bound window go through WindowProc to the
// object's message map, and what the map does not handle goes on to the window's own procedure
// (DefWindowProc). Bound objects are found again by handle (FromHandlePermanent) for the key filter
// of the message pump.
//
// Every member runs on the window's UI thread, except PostMessage, which any thread may call: it
// reads m_hWnd, an atomic handle, and a handle whose window is gone names nothing.

#include "mfc/cmd_target.h"
#include "mfc/cstring.h"

#include <atomic>

class CDataExchange;

class CMenu {
public:
    HMENU m_hMenu = nullptr;
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
};

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    std::atomic<HWND> m_hWnd{nullptr};

    HWND GetSafeHwnd() const { return m_hWnd.load(); }
    operator HWND() const { return m_hWnd.load(); }

    // The object bound to the window, or null.
    static CWnd* FromHandlePermanent(HWND window);
    // An object for any window: the bound one, else a wrapper that this thread keeps until the window is
    // gone. Null for a handle that names no window.
    static CWnd* FromHandle(HWND window);

    // Binds this object to an existing window: its messages now pass through this object's map first.
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Unbinds; the window keeps the procedure it had before.
    HWND UnsubclassWindow();

    // The message of the current dispatch to the window's own procedure.
    LRESULT Default();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The key filter of the message pump, asked for each message to this window or one of its
    // children before it is dispatched; TRUE keeps the message from being dispatched.
    virtual BOOL PreTranslateMessage(MSG* message);
    virtual void DoDataExchange(CDataExchange* exchange);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Any thread. FALSE when the window is gone.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    void SetWindowText(LPCSTR text);
    int GetWindowText(LPSTR buffer, int size) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    BOOL IsIconic() const;
    void GetClientRect(LPRECT rect) const;
    CMenu* GetSystemMenu(BOOL revert);
    UINT_PTR SetTimer(UINT_PTR id, UINT periodMs, TIMERPROC proc);
    BOOL KillTimer(UINT_PTR id);
    HICON SetIcon(HICON icon, BOOL bigIcon);
    CWnd* SetFocus();
    BOOL DestroyWindow();

protected:
    // Default handlers that the message-map entries of derived classes may pass on to.
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnTimer(UINT_PTR id);

    // Binds the object to a window that this object's procedure already serves (a dialog being built).
    void BindCreated(HWND window, WNDPROC superProc);

    friend LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    WNDPROC m_superProc = nullptr;
    bool m_bound = false;
    CMenu m_systemMenu;
};

// The window procedure of every bound window: hands the message to its object's WindowProc.
LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace mfc {
// The object that the next dialog built on this thread belongs to, set around the building; its
// messages reach the object from the first (WM_INITDIALOG) on.
class CreatingWindow {
public:
    explicit CreatingWindow(CWnd* window);
    ~CreatingWindow();
    CreatingWindow(const CreatingWindow&) = delete;
    CreatingWindow& operator=(const CreatingWindow&) = delete;
    static CWnd* Take();
};
} // namespace mfc
