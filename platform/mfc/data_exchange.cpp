/*
 * Binds a dialog's member objects to its controls by subclassing, once per member.
 */
#include "mfc/data_exchange.h"

#include "mfc/cwnd.h"
#include "window/window_functions.h"

#include <stdexcept>
#include <string>

void DDX_Control(CDataExchange* exchange, int id, CWnd& control)
{
    if (control.GetSafeHwnd() != nullptr)
        return;
    HWND window = ::GetDlgItem(exchange->m_pDlgWnd->GetSafeHwnd(), id);
    // SubclassWindow also refuses a control that another object holds, so two members sharing an
    // id throw.
    if (window == nullptr || !control.SubclassWindow(window))
        throw std::logic_error("DDX_Control: the dialog has no control " + std::to_string(id) + " to bind");
}
