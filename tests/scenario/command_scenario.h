#pragma once
// What the scenarios of the three commands share: the whole application on the headless renderer,
// the simulated instrument on virtual ports, files in the settings sandbox, and the texts the
// dialog leads the user with. Everything but the instrument runs on the test's (UI) thread.

#include "harness/instrument_rig.h"
#include "harness/updater_bench.h"
#include "res/resource.h"
#include "simulator/korvane_wire.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace scenario {

using namespace std::chrono_literals;

inline const std::string NotFoundText =
    "Korvane not found. Please turn your Korvane ON, select your MIDI ports above\n"
    "and connect your MIDI cables to the Korvane as shown";
inline const std::string TurnOffText = "To begin the firmware update, please turn the Korvane OFF now.";
inline const std::string HoldWriteText =
    "While holding the [ Write ] button and turn the Korvane ON,\nand while sill holding [ Write ], click Continue.";
inline const std::string InstallingText = "Installing firmware. Please wait...";
inline const std::string ReleaseWriteText = "Please release the [ Write ] button now.";
inline const std::string RestoreWaitText = "To begin restoring, please press the [ Write ] button on your Korvane.";
inline const std::string UpdateAbortedText =
    "Please keep the [ Write ] button pressed.\n\nFirmware Update was aborted.\nTry Again?";
inline const std::string UpdateCompleteText = "Firmware Update Complete!";
inline const std::string RestoreCompleteText = "Restore Complete!";
inline const std::string FoundPrefix = "Found Korvane: ";

class CommandScenario {
public:
    explicit CommandScenario(bool withSparePorts = false) : rig(withSparePorts) {}

    HWND Dialog() const { return bench.MainDialog(); }
    std::string Status() const { return Dialog() != nullptr ? bench.Status() : std::string(); }
    bool StatusIs(const std::string& text) const { return Status() == text; }
    bool Found() const { return Status().rfind(FoundPrefix, 0) == 0; }
    // Found, with no box or file dialog in front of the dialog, so that the user can close it.
    bool FoundAndFree() const
    {
        return Found() && bench.ui.OpenMessageBox() == nullptr && bench.ui.OpenFileDialog() == nullptr;
    }
    // The text of the open message box, empty when none is open.
    std::string OpenBoxText() const;
    std::filesystem::path File(const std::string& name) const { return bench.settings.Folder() / name; }
    // System-exclusive messages of this command that the instrument received, in order.
    korvane::MessageList ReceivedWithCommand(unsigned char command) const;

    void Then(std::string description, std::function<bool()> condition, std::function<void()> action,
              std::chrono::milliseconds timeout = 10s)
    {
        bench.ui.Then(std::move(description), std::move(condition), std::move(action), timeout);
    }
    // Once the dialog shows the instrument found: `action`.
    void WhenFound(std::function<void()> action) { Then("the instrument is found", [this] { return Found(); }, std::move(action)); }
    // Answers the box with this text once it is open.
    void AnswerBox(const std::string& text, int button, std::chrono::milliseconds timeout = 10s);
    // Once the instrument is found again and nothing stands in front of the dialog, closes it.
    void CloseWhenFound();
    // Runs the whole application with the queued steps.
    void Run();

    harness::InstrumentRig rig;
    harness::UpdaterBench bench;
};

} // namespace scenario
