#pragma once
// The updater under test on the headless renderer: its settings in a fresh folder, its resources,
// an application object named like the executable, and helpers to read the main dialog.

#include "app/KVFwUpdateApp.h"
#include "script/scripted_headless.h"

#include <filesystem>
#include <string>

namespace harness {

// XDG_CONFIG_HOME points into a new temporary folder for the bench's life.
class SettingsSandbox {
public:
    SettingsSandbox();
    ~SettingsSandbox();
    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }
    // The settings file the updater writes.
    std::filesystem::path SettingsFile() const;
    // Writes the two port settings as a previous run would have left them.
    void WritePorts(int inPort, int outPort);
    // The saved ports; -2 when a value is missing.
    int SavedInPort() const;
    int SavedOutPort() const;

private:
    std::filesystem::path m_folder;
    std::string m_previous;
    bool m_hadPrevious = false;
};

class UpdaterBench {
public:
    UpdaterBench();
    ~UpdaterBench();

    SettingsSandbox settings;
    harness::ScriptedHeadless ui;
    CKVFwUpdateApp app;

    // The running main dialog, or null.
    HWND MainDialog() const { return ui.FindDialog("Quellin Studio"); }
    std::string Status() const { return ui.Text(MainDialog(), 1014); }
};

} // namespace harness
