#pragma once
// Data exchange between a dialog and its members (DoDataExchange): here only the binding of control
// members to the dialog's controls.

#include "kernel/win_types.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Binds `control` to the dialog's control `id` the first time; later exchanges leave it bound.
// Throws std::logic_error when the dialog has no such control (the template and the code disagree).
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
