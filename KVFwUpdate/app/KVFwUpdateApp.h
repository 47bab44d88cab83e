#pragma once
// The application: runs the main dialog modally and ends when it closes.

#include "mfc/win_app.h"
#include "window/common_controls.h"

class CKVFwUpdateApp : public CWinAppEx {
public:
    CKVFwUpdateApp() : CWinAppEx(TRUE) {}
    // Runs the whole tool; returns FALSE so no message loop of its own follows.
    BOOL InitInstance() override;

protected:
    DECLARE_MESSAGE_MAP()
};
