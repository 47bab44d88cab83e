#pragma once
// The main dialog on virtual ports with nothing behind them, for the tests of its three commands:
// a test plays the instrument itself, handing messages to the receive path and reading what the
// dialog handed to its output port. Time is a manual clock that moves only when the test moves it
// (or the code sleeps), so every interval is exact. Everything here runs on the test's (UI) thread.

#include "harness/dialog_under_test.h"
#include "harness/updater_bench.h"
#include "simulator/korvane_wire.h"
#include "testing/manual_clock.h"
#include "testing/virtual_driver.h"

#include <filesystem>
#include <functional>
#include <string>

namespace commands {

constexpr DWORD StartTick = 10000;

class CommandBench {
public:
    CommandBench();
    ~CommandBench();

    // The dialog as a window without a modal run, its ports open, in StateFound.
    void OpenInFound();
    // For commands that need a modal run: queues the first step, which once the dialog is up opens
    // its ports, enters StateFound and runs `action` there (a click, say). Queue it before the
    // test's own steps, then call RunModal.
    void ThenInFound(std::function<void()> action);
    // Runs the dialog modally until it ends, the queued steps inside; returns its result.
    INT_PTR RunModal();

    // Hands the message to the receive path as the input device would, on this thread.
    void Receive(const korvane::Message& message);
    // Long messages handed to the output port since the bench was built (midiOutLongMsg returned).
    std::size_t LongMessagesSent() const;
    // Waits for the next `count` messages that the output port has put on its wire.
    korvane::MessageList TakeSent(std::size_t count);
    // Whatever the output port has put on its wire and is not taken yet.
    korvane::MessageList TakeSentNow();

    HWND Window() const { return dialog.GetSafeHwnd(); }
    int State() const { return dialog.m_state.load(); }
    std::vector<int> Progress() const { return bench.ui.ProgressHistory(Window(), IDC_PROGRESS); }
    std::vector<WORD> Pictures() const { return bench.ui.PictureHistory(Window(), IDC_PICTURE); }
    std::vector<std::string> BoxTexts() const;
    std::filesystem::path File(const std::string& name) const { return bench.settings.Folder() / name; }
    void SetStatusBytes(std::vector<unsigned char> status);
    // Dispatches until the condition holds; fails the test after a (real) second.
    void PumpUntil(const std::function<bool()>& condition, const std::string& description);

    kernel::ManualClock clock{StartTick};
    winmm::VirtualPorts ports;
    winmm::VirtualInput& instrumentOut;  // the instrument's MIDI out, into the tool
    winmm::VirtualOutput& instrumentIn;  // the tool's MIDI out, into the instrument
    mutable harness::UpdaterBench bench;
    harness::DialogUnderTest dialog;
};

// Dump messages as the instrument sends them: numbered blocks, a bank record, the end marker.
korvane::Message DumpBlock(int block);
korvane::Message BankRecord(int bank);
korvane::Message EndMarker();

} // namespace commands
