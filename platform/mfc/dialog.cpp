/*
 * Runs dialogs built from templates, either modally with a nested message loop or modeless on the
 * caller's loop. Both paths go through Build, which parks the object so that AfxWndProc can bind
 * it during creation. EndDialog only records a result and a flag; DoModal sees the flag once the
 * current message has been handled, then tears the window down.
 */
#include "mfc/dialog.h"

#include "mfc/win_app.h"
#include "window/dialogs.h"
#include "window/modal_loop.h"
#include "window/resources.h"
#include "window/window_functions.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    {WM_INITDIALOG, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {
         return static_cast<CDialog*>(target)->OnInitDialog();
     }},
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {

// Marks a dialog as running for the length of its loop.
class RunningFlag {
public:
    explicit RunningFlag(bool& running) : m_running(running) { m_running = true; }
    ~RunningFlag() { m_running = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;

private:
    bool& m_running;
};

} // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

CDialog::~CDialog()
{
    // Done here rather than left to CWnd, while this is still a CDialog: messages sent during
    // destruction reach CDialog's handlers, but no longer those of a derived class.
    if (IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
}

HWND CDialog::DefaultOwner() const
{
    if (m_parent != nullptr)
        return m_parent->GetSafeHwnd();
    CWnd* main = AfxGetMainWnd();
    // A dialog that is itself the main window must not become its own owner.
    return main != nullptr && main != this ? main->GetSafeHwnd() : nullptr;
}

HWND CDialog::Build(HWND owner)
{
    mfc::CreatingWindow creating(this);
    return window::CreateDialogFromTemplate(AfxGetResourceHandle(), static_cast<WORD>(m_templateId), owner, &AfxWndProc, 0);
}

INT_PTR CDialog::DoModal()
{
    if (m_running || GetSafeHwnd() != nullptr)
        return -1;
    RunningFlag running(m_running);
    m_endRequested = false;
    // Stays -1 if the window disappears without EndDialog.
    m_nModalResult = -1;
    {
        window::OwnerDisabled disabled(DefaultOwner());
        HWND window = Build(disabled.Owner());
        if (window == nullptr)
            return -1;
        // Declared after `disabled`, so it is destroyed first, also when an exception leaves the
        // loop.
        window::WindowDestroyer destroyer(window);
        // A modal dialog shows itself, also when its template does not ask for WS_VISIBLE.
        if (!m_endRequested)
            ShowWindow(SW_SHOW);
        while (!m_endRequested && IsWindow(window))
            AfxGetThread()->PumpMessage();
    }
    return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    if (GetSafeHwnd() != nullptr)
        return FALSE;
    m_templateId = templateId;
    m_parent = parent;
    m_endRequested = false;
    m_nModalResult = -1;
    return Build(DefaultOwner()) != nullptr ? TRUE : FALSE;
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_endRequested = true;
    // Without a modal loop nothing destroys the window, so it is only hidden and the handle stays
    // valid.
    if (!m_running)
        ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* message)
{
    return IsDialogMessageA(GetSafeHwnd(), message);
}
