#pragma once
// The application object: the one CWinApp of the process, which is the UI thread's CWinThread. It
// keeps the application's name and settings key, the main window, and the wait cursor. Start it with
// mfc::RunApplication. UI thread only.

#include "mfc/cstring.h"
#include "mfc/win_thread.h"

#include <string>

class CWinApp : public CWinThread {
public:
    // Registers itself as the application and as the constructing thread's CWinThread. Without a
    // name, the application is named after the executable's file, without its extension.
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    // The application's work; the base does nothing and returns TRUE.
    virtual BOOL InitInstance();

    // Settings live under this key from now on (see mfc/profile_file.h).
    void SetRegistryKey(LPCSTR key);
    // The stored value, or `defaultValue` when there is none (a 32-bit word: -1 reads back as all bits set).
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
    // FALSE when the value could not be stored; the settings are then as they were.
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);

    void BeginWaitCursor();
    void EndWaitCursor();
    // The icon with that number from the application's module, at the standard size; null when missing.
    HICON LoadIcon(UINT id) const;
    // The application has no help file: the command finds nothing to show.
    void OnHelp();

    const std::string& ApplicationName() const { return m_applicationName; }
    void SetApplicationName(std::string name) { m_applicationName = std::move(name); }
    const std::string& RegistryKey() const { return m_registryKey; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::string m_applicationName;
    std::string m_registryKey;
};

// The application of the framework's feature pack. Toolbars and their resources (what the smart
// update flag is about) do not exist here; the flag is kept and has no effect.
class CWinAppEx : public CWinApp {
public:
    explicit CWinAppEx(BOOL resourceSmartUpdate = FALSE) : m_bResourceSmartUpdate(resourceSmartUpdate) {}
    BOOL m_bResourceSmartUpdate;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The application's module (window::SetApplicationModule): templates, pictures, icons, strings.
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();

namespace mfc {

// The start of the program: makes the one application object the calling thread's CWinThread and
// calls its InitInstance, which does all the work. Builds nothing itself. Returns the exit code:
// 0, or 1 when no application object exists. The renderer and the application's module are installed
// before (window::SetRenderer, window::SetApplicationModule).
int RunApplication();

} // namespace mfc
