// The window side of the main dialog: construction, message map, initialisation, painting, keys.
#include "app/KVFwUpdateDlg.h"

#include "app/AboutDlg.h"
#include "app/error_box.h"
#include "window/common_controls.h"
#include "window/gdiplus.h"

namespace {
// Filled by the constructor and handed back by the destructor. There is one token for the whole
// program, so a second dialog alive at the same time would overwrite it.
std::uintptr_t g_gdiplusToken = 0;
}

// Passes the dialog to m_midiIn as its receiver. No window exists yet at this point, so anything
// that touches a control waits for OnInitDialog.
CKVFwUpdateDlg::CKVFwUpdateDlg() : CDialog(IDD_UPDATER_DIALOG, nullptr), m_midiIn(this)
{
    Gdiplus::GdiplusStartupInput startupInput;
    Gdiplus::GdiplusStartup(&g_gdiplusToken, &startupInput, nullptr);
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

CKVFwUpdateDlg::~CKVFwUpdateDlg()
{
    // No receiver call may run while the output device and the shared members are torn down.
    // A destructor cannot pass the failure on; it is shown like every other one.
    try {
        m_midiIn.Close();
    } catch (const std::exception& error) {
        ShowErrorBox(error);
    }
    Gdiplus::GdiplusShutdown(g_gdiplusToken);
}

// clang-format off
BEGIN_MESSAGE_MAP(CKVFwUpdateDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDOK, &CKVFwUpdateDlg::OnBnClickedOk)
    ON_COMMAND(IDCANCEL, &CKVFwUpdateDlg::OnBnClickedCancel)
    ON_BN_CLICKED(IDC_BACKUP, &CKVFwUpdateDlg::OnBnClickedBackup)
    ON_BN_CLICKED(IDC_RESTORE, &CKVFwUpdateDlg::OnBnClickedRestore)
    ON_MESSAGE(WM_SETSTATE, &CKVFwUpdateDlg::SetState)
    ON_WM_TIMER()
    ON_CBN_SELCHANGE(IDC_MIDI_IN, &CKVFwUpdateDlg::OnCbnSelchangeMidiIn)
    ON_CBN_SELCHANGE(IDC_MIDI_OUT, &CKVFwUpdateDlg::OnCbnSelchangeMidiOut)
    ON_BN_CLICKED(IDC_CONTINUE, &CKVFwUpdateDlg::OnBnClickedContinue)
END_MESSAGE_MAP()
// clang-format on

void CKVFwUpdateDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialog::DoDataExchange(exchange);
    // Ties each control to its member; until this has run through the base OnInitDialog, the
    // members have no window behind them.
    DDX_Control(exchange, IDC_FIRMWARE_PATH, m_firmwarePathEdit);
    DDX_Control(exchange, IDC_PROGRESS, m_progress);
    DDX_Control(exchange, IDOK, m_updateButton);
    DDX_Control(exchange, IDC_MIDI_IN, m_inCombo);
    DDX_Control(exchange, IDC_MIDI_OUT, m_outCombo);
    DDX_Control(exchange, IDC_PICTURE, m_picture);
}

BOOL CKVFwUpdateDlg::OnInitDialog()
{
    // Must come first: it runs DoDataExchange, which attaches m_progress and the combo boxes used
    // below.
    CDialog::OnInitDialog();
    // With no callback given, ticks arrive as WM_TIMER messages on the UI thread.
    SetTimer(TickTimerId, TickPeriodMs, nullptr);

    // FALSE asks for this window's own copy of the system menu, which may be changed. The About
    // entry is left out when its text cannot be loaded or is empty.
    if (CMenu* systemMenu = GetSystemMenu(FALSE)) {
        CString aboutText;
        if (aboutText.LoadString(IDS_ABOUTBOX) && !aboutText.IsEmpty()) {
            systemMenu->AppendMenu(MF_SEPARATOR);
            systemMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, aboutText);
        }
    }
    // The low word is the minimum and the high word the maximum, giving the scale that
    // ProgressAfter computes for: index 1 of 4 yields 250.
    m_progress.SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 1000));
    FillPortLists();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    // Called directly rather than posted, and last, so the first state finds the controls attached
    // and the port lists filled.
    SetState(StateIdentify, 0);
    return TRUE;
}

void CKVFwUpdateDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // The system uses the low four bits of a command id itself, so they are masked off: 0xF012 is
    // compared as 0xF010. IDM_ABOUTBOX can match only if its own low four bits are zero.
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else {
        CDialog::OnSysCommand(id, lParam);
    }
}

void CKVFwUpdateDlg::OnPaint()
{
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    // Constructing the paint context also validates the window; without it WM_PAINT would keep
    // coming.
    CPaintDC paint(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(paint.GetSafeHdc()), 0);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(&client);
    // Centres the icon, with an odd leftover pixel going to the left: a client width of 37 and an
    // icon of 32 give (37 - 32 + 1) / 2 = 3.
    const int x = (client.right - client.left - iconWidth + 1) / 2;
    const int y = (client.bottom - client.top - iconHeight + 1) / 2;
    paint.DrawIcon(x, y, m_hIcon);
}

HCURSOR CKVFwUpdateDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// FALSE means the message was not consumed, so the loop still dispatches it. Skipping the base
// call is what keeps the dialog's own keyboard handling from seeing these two keys.
BOOL CKVFwUpdateDlg::PreTranslateMessage(MSG* message)
{
    // Enter and Escape go to the focused control as plain keys: they never press a button or close.
    if (message->message == WM_KEYDOWN && (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE))
        return FALSE;
    return CDialog::PreTranslateMessage(message);
}
