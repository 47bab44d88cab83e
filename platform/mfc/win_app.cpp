/*
 * Publishes the application object on construction, and the global functions and RunApplication
 * find it there, so it must exist before the program is started. Settings calls build their path
 * from the current key and name each time, so a change to either applies from the next call.
 */
#include "mfc/win_app.h"

#include "mfc/cwnd.h"
#include "mfc/profile_file.h"
#include "window/cursor.h"
#include "window/resources.h"

#include <atomic>
#include <filesystem>
#include <system_error>

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

namespace {

// Initialised at compile time, so it cannot be reset after a static CWinApp in another source file
// has registered itself.
std::atomic<CWinApp*> g_application{nullptr};

std::string ExecutableName()
{
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    // A program at /opt/edit.bin is named "edit"; if the link cannot be read, the name is
    // "application".
    return error ? std::string("application") : executable.stem().string();
}

} // namespace

CWinApp::CWinApp(LPCSTR appName) : m_applicationName(appName != nullptr ? appName : ExecutableName())
{
    g_application.store(this);
    mfc::SetCurrentThreadObject(this);
}

CWinApp::~CWinApp()
{
    CWinApp* self = this;
    // Clears the pointer just when it still names this object, so an application registered later
    // stays. The exchange needs a local variable because it overwrites it on failure.
    g_application.compare_exchange_strong(self, nullptr);
    if (AfxGetThread() == this)
        mfc::SetCurrentThreadObject(nullptr);
}

BOOL CWinApp::InitInstance() { return TRUE; }

void CWinApp::SetRegistryKey(LPCSTR key) { m_registryKey = key != nullptr ? key : ""; }

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue)
{
    mfc::ProfileFile file(mfc::ProfilePath(m_registryKey, m_applicationName));
    return static_cast<UINT>(file.ReadInt(section, entry).value_or(defaultValue));
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    mfc::ProfileFile file(mfc::ProfilePath(m_registryKey, m_applicationName));
    return file.WriteInt(section, entry, value) ? TRUE : FALSE;
}

void CWinApp::BeginWaitCursor() { window::BeginWaitCursor(); }
void CWinApp::EndWaitCursor() { window::EndWaitCursor(); }

HICON CWinApp::LoadIcon(UINT id) const { return LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(static_cast<WORD>(id))); }

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return g_application.load(); }

CWnd* AfxGetMainWnd()
{
    CWinApp* application = AfxGetApp();
    return application != nullptr ? application->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }
HINSTANCE AfxGetResourceHandle() { return GetModuleHandleA(nullptr); }

namespace mfc {

int RunApplication()
{
    CWinApp* application = AfxGetApp();
    if (application == nullptr)
        return 1;
    // The constructor registered the object for the constructing thread, which need not be this
    // one.
    SetCurrentThreadObject(application);
    // The result is not used: FALSE also leads to exit code 0.
    application->InitInstance();
    return 0;
}

} // namespace mfc
