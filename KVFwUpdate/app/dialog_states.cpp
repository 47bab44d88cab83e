// The dialog states: each state's entry actions on the controls, pictures and texts.
#include "app/KVFwUpdateDlg.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* NotFoundText =
    "Korvane not found. Please turn your Korvane ON, select your MIDI ports above\n"
    "and connect your MIDI cables to the Korvane as shown";
constexpr const char* IdentifyText = "NOTE: Firmware update required.";
constexpr const char* FoundFormat = "Found Korvane: rev%s, Firmware v%s, Serial: %s";
constexpr const char* TurnOffText = "To begin the firmware update, please turn the Korvane OFF now.";
constexpr const char* HoldWriteText = "While holding the [ Write ] button and turn the Korvane ON,\n"
                                      "and while sill holding [ Write ], click Continue.";
constexpr const char* InstallingText = "Installing firmware. Please wait...";
constexpr const char* ReleaseWriteText = "Please release the [ Write ] button now.";
constexpr const char* RestoreWaitText = "To begin restoring, please press the [ Write ] button on your Korvane.";
constexpr const char* UpdateAbortedQuestion =
    "Please keep the [ Write ] button pressed.\n\nFirmware Update was aborted.\nTry Again?";
constexpr const char* UpdateCompleteText = "Firmware Update Complete!";

std::string FoundText(const DeviceInfo& info)
{
    const std::string revision = info.RevisionText();
    const std::string firmware = info.FirmwareText();
    const std::string serial = info.SerialText();
    char text[128];
    std::snprintf(text, sizeof text, FoundFormat, revision.c_str(), firmware.c_str(), serial.c_str());
    return text;
}

} // namespace

void CKVFwUpdateDlg::ShowPicture(UINT bitmapId)
{
    HBITMAP bitmap = LoadBitmapA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(static_cast<WORD>(bitmapId)));
    m_picture.SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

LRESULT CKVFwUpdateDlg::SetState(WPARAM state, LPARAM)
{
    m_state.store(static_cast<int>(state));

    const auto statusText = [this](const std::string& text) { GetDlgItem(IDC_STATUS)->SetWindowText(text.c_str()); };
    const auto enable = [this](int id, bool on) { GetDlgItem(id)->EnableWindow(on ? TRUE : FALSE); };
    const auto showContinue = [this](bool shown) { GetDlgItem(IDC_CONTINUE)->ShowWindow(shown ? SW_SHOW : SW_HIDE); };
    const auto resetProgress = [this] { m_progress.SendMessage(PBM_SETPOS, 0, 0); };

    switch (static_cast<int>(state)) {
    case StateNotFound:
        ShowPicture(IDB_NOT_FOUND);
        enable(IDC_MIDI_OUT, true);
        enable(IDC_MIDI_IN, true);
        resetProgress();
        statusText(NotFoundText);
        enable(IDC_RESTORE, false);
        enable(IDC_BACKUP, false);
        enable(IDOK, true);
        showContinue(false);
        m_lastClockTick.store(0);
        ReadPortSelection();
        ReopenMidiPorts();
        break;
    case StateIdentify:
        enable(IDC_MIDI_OUT, true);
        enable(IDC_MIDI_IN, true);
        ShowPicture(IDB_CONNECTED);
        statusText(IdentifyText);
        enable(IDC_RESTORE, false);
        enable(IDC_BACKUP, false);
        enable(IDOK, true);
        showContinue(false);
        break;
    case StateFound: {
        ShowPicture(IDB_CONNECTED);
        DeviceInfo info;
        {
            kernel::CriticalSectionLock lock(m_dataLock);
            info = m_deviceInfo;
        }
        statusText(FoundText(info));
        enable(IDC_RESTORE, true);
        enable(IDC_BACKUP, true);
        enable(IDOK, true);
        showContinue(false);
        break;
    }
    case StateTurnOff:
        ShowPicture(IDB_TURN_OFF);
        statusText(TurnOffText);
        enable(IDC_RESTORE, false);
        enable(IDC_BACKUP, false);
        enable(IDOK, false);
        enable(IDC_MIDI_OUT, false);
        enable(IDC_MIDI_IN, false);
        showContinue(false);
        break;
    case StateHoldWrite:
        m_installRequested = false;
        ShowPicture(IDB_HOLD_WRITE);
        statusText(HoldWriteText);
        showContinue(true);
        enable(IDC_MIDI_OUT, false);
        enable(IDC_MIDI_IN, false);
        break;
    case StateInstalling:
        ShowPicture(IDB_INSTALLING);
        statusText(InstallingText);
        showContinue(false);
        enable(IDC_RESTORE, false);
        enable(IDC_BACKUP, false);
        enable(IDOK, false);
        enable(IDC_MIDI_OUT, false);
        enable(IDC_MIDI_IN, false);
        resetProgress();
        RunInstallLoop();
        break;
    case StateUpdateAborted:
        if (AfxMessageBox(UpdateAbortedQuestion, MB_YESNO, 0) == IDYES)
            PostMessage(WM_SETSTATE, StateTurnOff, 0);
        else
            PostMessage(WM_SETSTATE, StateIdentify, 0);
        break;
    case StateReleaseWrite:
        ShowPicture(IDB_CONNECTED);
        statusText(ReleaseWriteText);
        break;
    case StateUpdateComplete:
        SetState(StateIdentify, 0);
        AfxMessageBox(UpdateCompleteText, MB_OK, 0);
        break;
    case StateBackingUp:
        enable(IDOK, false);
        enable(IDC_BACKUP, false);
        enable(IDC_RESTORE, false);
        resetProgress();
        break;
    case StateRestoring:
        enable(IDOK, false);
        ShowPicture(IDB_RESTORE);
        enable(IDC_BACKUP, false);
        enable(IDC_RESTORE, false);
        resetProgress();
        break;
    case StateRestoreWait:
        ShowPicture(IDB_RESTORE);
        statusText(RestoreWaitText);
        enable(IDOK, false);
        enable(IDC_BACKUP, false);
        enable(IDC_RESTORE, false);
        resetProgress();
        break;
    default:
        break;
    }
    return 0;
}
