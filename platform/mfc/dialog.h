#pragma once
// CDialog: a window built from a dialog template, run modally (DoModal) or left open (Create).
//
// A modal run disables its owner (the parent given, else the application's main window), builds the
// window, and pumps the thread's messages (CWinThread::PumpMessage, with the key filters) until
// EndDialog; the window is then destroyed and the owner enabled again, also when an exception leaves
// a handler. Runs nest: a dialog, box or file dialog opened inside a handler runs its own loop, and
// every loop dispatches every message of the thread. A dialog cannot be run while it runs.
// UI thread only.

#include "mfc/cwnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // The result given to EndDialog, or -1 when the window could not be built or the dialog is running.
    virtual INT_PTR DoModal();
    // Builds the window and leaves it open, without a loop of its own (tests pump the queue themselves).
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // Ends the innermost modal run of this dialog once the running handler returns; an open dialog
    // without a run is hidden. The result is kept in m_nModalResult.
    void EndDialog(int result);
    // TRUE while a modal run of this dialog goes on and no EndDialog has asked it to end; a waiting
    // loop inside a handler uses it to stop waiting when the dialog is being closed.
    BOOL ContinueModal() const { return m_running && !m_endRequested ? TRUE : FALSE; }

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // The dialog keys (Tab, Enter, Escape) of IsDialogMessageA.
    BOOL PreTranslateMessage(MSG* message) override;

    int m_nModalResult = -1;

protected:
    DECLARE_MESSAGE_MAP()

private:
    HWND Build(HWND owner);
    HWND DefaultOwner() const;

    UINT m_templateId;
    CWnd* m_parent;
    bool m_running = false;
    bool m_endRequested = false;
};
