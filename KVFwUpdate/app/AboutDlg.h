#pragma once
// The About box, opened from the main dialog's system menu.

#include "mfc/dialog.h"
#include "res/resource.h"

class CAboutDlg : public CDialog {
public:
    enum { IDD = IDD_ABOUTBOX };
    CAboutDlg() : CDialog(IDD_ABOUTBOX, nullptr) {}

protected:
    DECLARE_MESSAGE_MAP()
};
