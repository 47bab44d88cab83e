#pragma once
// Dialogs of the tests on a module that holds the updater's resources and one template of their own.

#include "mfc/dialog.h"
#include "res/updater_resources.h"

#include <functional>
#include <string>
#include <vector>

namespace test {

constexpr UINT RoutingDialogId = 200;
constexpr int GoButtonId = 300;
constexpr int ListId = 301;
constexpr UINT WM_MINE = WM_USER + 0x65;
constexpr UINT_PTR TickTimer = 4;

// The updater's module with the routing dialog's template added, installed as the application's.
class TestModule {
public:
    TestModule();
    ~TestModule();
    window::ResourceModule module;
};

// A dialog with entries of every kind in its own map; IDOK and IDCANCEL are left to CDialog's map.
class CRoutingDlg : public CDialog {
public:
    CRoutingDlg() : CDialog(RoutingDialogId) {}

    std::vector<std::string> log;
    int ticks = 0;
    // Run by the Go button, when set.
    std::function<void()> onGo;
    // Whether the dialog's own key filter keeps Enter and Escape from the dialog keys.
    bool filterEnterAndEscape = false;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnGo();
    void OnPick();
    LRESULT OnMine(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    void OnSysCommand(UINT id, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

} // namespace test
