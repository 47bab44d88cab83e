/*
 * Builds the resource module and the routing dialog that the dialog tests share. The module's
 * constructor adds the template and installs the module, which has to happen before a dialog is
 * created from it. The dialog's handlers append to its log or count ticks, so a test can read back
 * which messages arrived and in what order.
 */
#include "test_dialogs.h"

#include "window/common_controls.h"
#include "window/style_flags.h"

namespace test {

TestModule::TestModule() : module(UpdaterResources())
{
    window::DialogTemplate dialog;
    dialog.rect = {0, 0, 200, 100};
    dialog.caption = "Routing";
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    constexpr DWORD Child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    dialog.controls = {
        {IDOK, "Button", "OK", 0, Child | BS_DEFPUSHBUTTON, 0, {10, 70, 50, 14}},
        {GoButtonId, "Button", "Go", 0, Child, 0, {70, 70, 50, 14}},
        {ListId, "ComboBox", "", 0, Child | CBS_DROPDOWNLIST, 0, {10, 10, 80, 60}},
    };
    module.dialogs[RoutingDialogId] = dialog;
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    // Passes the address of a member, so this object must outlive the use of its resources; the
    // destructor takes the pointer away again.
    window::SetApplicationModule(&module);
}

TestModule::~TestModule() { window::SetApplicationModule(nullptr); }

BEGIN_MESSAGE_MAP(CRoutingDlg, CDialog)
    ON_BN_CLICKED(GoButtonId, &CRoutingDlg::OnGo)
    ON_CBN_SELCHANGE(ListId, &CRoutingDlg::OnPick)
    ON_MESSAGE(WM_MINE, &CRoutingDlg::OnMine)
    ON_WM_TIMER()
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

BOOL CRoutingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    log.push_back("init");
    SetTimer(TickTimer, 20, nullptr);
    return TRUE;
}

BOOL CRoutingDlg::PreTranslateMessage(MSG* message)
{
    // Returning FALSE bypasses CDialog's handling of dialog keys, so Enter and Escape go on as
    // ordinary key messages and do not end the dialog.
    if (filterEnterAndEscape && message->message == WM_KEYDOWN && (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE))
        return FALSE;
    return CDialog::PreTranslateMessage(message);
}

void CRoutingDlg::OnGo()
{
    // Logged before onGo runs, so the entry is there even if onGo throws or opens another dialog.
    log.push_back("go");
    if (onGo)
        onGo();
}

void CRoutingDlg::OnPick() { log.push_back("pick"); }

LRESULT CRoutingDlg::OnMine(WPARAM wParam, LPARAM lParam)
{
    log.push_back("mine " + std::to_string(wParam));
    return 42 + lParam;
}

void CRoutingDlg::OnTimer(UINT_PTR id)
{
    if (id == TickTimer)
        ++ticks;
}

void CRoutingDlg::OnSysCommand(UINT id, LPARAM)
{
    log.push_back("syscommand " + std::to_string(id));
    // Hands the message on; without this SC_CLOSE would be logged but would not cancel the dialog.
    Default();
}

} // namespace test
