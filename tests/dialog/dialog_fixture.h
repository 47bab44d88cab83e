#pragma once
// The main dialog open as a window on the headless renderer, over virtual ports that a test lists
// before it opens the dialog, with the tick counter on a manual clock. The test's thread is the UI
// thread; where a test plays the MIDI callback thread it calls the receiver operations itself, so
// every step happens at the tick the test has set.

#include "harness/dialog_under_test.h"
#include "harness/status_texts.h"
#include "harness/updater_bench.h"
#include "simulator/korvane_wire.h"
#include "testing/manual_clock.h"
#include "testing/virtual_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dialog_test {

// Far from 0 and from the wrap, so that no interval of a test reaches either by accident.
constexpr DWORD StartTick = 1'000'000;

using harness::IdentifyText;
using harness::NotFoundText;

class DialogFixture : public ::testing::Test {
protected:
    DialogFixture();

    // Builds the dialog and its window; OnInitDialog runs (timer, port lists, StateIdentify).
    void OpenDialog();
    // One input and one output port, the dialog opened on them, and StateNotFound entered, which
    // opens both.
    void OpenWithPorts();

    HWND Window() const { return dialog->GetSafeHwnd(); }
    // The states posted to the dialog and not yet handled, taken out of its queue in order.
    std::vector<WPARAM> TakePostedStates();
    // Every message the dialog's output port has sent since the last look. The output is closed,
    // which lets everything handed to it go out, and opened again on the same port.
    std::vector<winmm::MidiBytes> TakeSentMessages();
    // The bytes as the input port hands a system-exclusive buffer to the receive path.
    void Receive(korvane::Message bytes);
    // A timing clock as the input port delivers it, at the current tick.
    void Clock();
    // Handles the messages waiting for this window only (a control's user input, for example);
    // what that posts to the dialog stays in the queue.
    void DispatchFor(HWND window);

    winmm::VirtualPorts ports;
    harness::UpdaterBench bench;
    kernel::ManualClock clock{StartTick};
    winmm::VirtualInput* input = nullptr;
    winmm::VirtualOutput* output = nullptr;
    std::unique_ptr<harness::DialogUnderTest> dialog; // last: gone before the ports and the clock
};

} // namespace dialog_test
