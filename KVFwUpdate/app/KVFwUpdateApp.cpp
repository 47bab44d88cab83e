#include "app/KVFwUpdateApp.h"

#include "app/KVFwUpdateDlg.h"

#include "app/error_box.h"

BEGIN_MESSAGE_MAP(CKVFwUpdateApp, CWinAppEx)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

BOOL CKVFwUpdateApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    CWinAppEx::InitInstance();
    SetRegistryKey("Local AppWizard-Generated Applications");

    // The modal run is where every failure of the MIDI layer surfaces. Building the dialog (its
    // ports' signalling events) can fail too; both end the application with the same box.
    try {
        CKVFwUpdateDlg dialog;
        m_pMainWnd = &dialog;
        try {
            dialog.DoModal();
        } catch (const std::exception& error) {
            ShowErrorBox(error);
        }
        m_pMainWnd = nullptr;
    } catch (const std::exception& error) {
        ShowErrorBox(error);
    }
    return FALSE;
}
