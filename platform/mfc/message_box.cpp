/*
 * Looks up the application and its main window at each call, passing null as caption or owner
 * where one is missing.
 */
#include "mfc/message_box.h"

#include "mfc/cwnd.h"
#include "mfc/win_app.h"
#include "window/message_box.h"

int AfxMessageBox(LPCSTR text, UINT type, UINT)
{
    CWinApp* application = AfxGetApp();
    CWnd* main = AfxGetMainWnd();
    LPCSTR caption = application != nullptr ? application->ApplicationName().c_str() : nullptr;
    return MessageBoxA(main != nullptr ? main->GetSafeHwnd() : nullptr, text, caption, type);
}
