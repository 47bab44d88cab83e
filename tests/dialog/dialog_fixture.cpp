/*
 * Opens the dialog for the tests, feeds it MIDI input by direct calls and collects what it posts
 * and sends. The Take functions also empty what they read, so each check sees only what happened
 * since the previous one.
 */
#include "dialog_fixture.h"

#include "window/message_loop.h"

namespace dialog_test {

DialogFixture::DialogFixture()
{
    // What InitInstance sets before the dialog exists; the sandbox expects the settings there.
    bench.app.SetRegistryKey("Local AppWizard-Generated Applications");
}

void DialogFixture::OpenDialog()
{
    dialog = std::make_unique<harness::DialogUnderTest>();
    ASSERT_TRUE(dialog->Open());
}

void DialogFixture::OpenWithPorts()
{
    input = &ports.AddInput("Korvane In");
    output = &ports.AddOutput("Korvane Out");
    OpenDialog();
    // A failed ASSERT inside OpenDialog returns only from OpenDialog, so it has to be asked for
    // here before the dialog is used.
    if (HasFatalFailure())
        return;
    dialog->SetState(StateNotFound, 0);
    ASSERT_TRUE(input->IsOpen());
    ASSERT_TRUE(output->IsOpen());
}

std::vector<WPARAM> DialogFixture::TakePostedStates()
{
    std::vector<WPARAM> states;
    MSG message;
    // The message range lets only WM_SETSTATE through; timer and paint messages stay queued and no
    // handler of the dialog is dispatched.
    while (PeekMessageA(&message, Window(), WM_SETSTATE, WM_SETSTATE, PM_REMOVE))
        states.push_back(message.wParam);
    return states;
}

std::vector<winmm::MidiBytes> DialogFixture::TakeSentMessages()
{
    dialog->m_midiOut.Close();
    std::vector<winmm::MidiBytes> sent = output->TakeMessages();
    dialog->m_midiOut.Open(static_cast<UINT>(dialog->m_outPort));
    return sent;
}

// The buffer is a copy because ReceiveSysEx takes a pointer to non-const bytes.
void DialogFixture::Receive(korvane::Message bytes)
{
    dialog->ReceiveSysEx(reinterpret_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0, 0);
}

void DialogFixture::Clock() { dialog->ReceiveShortMessage(korvane::TimingClock, 0, 0); }

void DialogFixture::DispatchFor(HWND window)
{
    MSG message;
    while (PeekMessageA(&message, window, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

} // namespace dialog_test
