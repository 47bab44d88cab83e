// The dialog states: each state's entry steps (state_entries.h) on the controls, pictures and
// texts, then the actions of the states that do more.
#include "app/KVFwUpdateDlg.h"

#include "app/state_entries.h"

#include <cstdio>
#include <string>

namespace {

std::string FoundText(const DeviceInfo& info)
{
    const std::string revision = info.RevisionText();
    const std::string firmware = info.FirmwareText();
    const std::string serial = info.SerialText();
    // Two versions of up to 7 characters, a 29-character serial and 40 characters of fixed text
    // make at most 83; snprintf would cut anything longer.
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

void CKVFwUpdateDlg::RunEntrySteps(const StateEntry& entry)
{
    const auto statusText = [this](const std::string& text) { GetDlgItem(IDC_STATUS)->SetWindowText(text.c_str()); };
    for (const EntryStep& step : entry.steps) {
        switch (step.action) {
        case EntryAction::ShowPicture:
            ShowPicture(step.id);
            break;
        case EntryAction::SetText:
            statusText(entry.text);
            break;
        case EntryAction::SetFoundText: {
            DeviceInfo info;
            {
                kernel::CriticalSectionLock lock(m_dataLock);
                info = m_deviceInfo;
            }
            statusText(FoundText(info));
            break;
        }
        case EntryAction::Enable:
        case EntryAction::Disable:
            GetDlgItem(static_cast<int>(step.id))->EnableWindow(step.action == EntryAction::Enable ? TRUE : FALSE);
            break;
        case EntryAction::ShowContinue:
        case EntryAction::HideContinue:
            GetDlgItem(IDC_CONTINUE)->ShowWindow(step.action == EntryAction::ShowContinue ? SW_SHOW : SW_HIDE);
            break;
        case EntryAction::ResetProgress:
            m_progress.SendMessage(PBM_SETPOS, 0, 0);
            break;
        }
    }
}

LRESULT CKVFwUpdateDlg::SetState(WPARAM state, LPARAM)
{
    m_state.store(static_cast<int>(state));
    RunEntrySteps(EntryOf(static_cast<int>(state)));

    switch (static_cast<int>(state)) {
    case StateHoldWrite:
        m_installRequested = false;
        break;
    case StateNotFound:
        m_lastClockTick.store(0);
        RefillPortLists();
        ReadPortSelection();
        ReopenMidiPorts();
        break;
    case StateInstalling:
        RunInstallLoop();
        break;
    case StateUpdateAborted:
        if (AfxMessageBox(UpdateAbortedQuestion, MB_YESNO, 0) == IDYES)
            PostMessage(WM_SETSTATE, StateTurnOff, 0);
        else
            PostMessage(WM_SETSTATE, StateIdentify, 0);
        break;
    case StateUpdateComplete:
        SetState(StateIdentify, 0);
        AfxMessageBox(UpdateCompleteText, MB_OK, 0);
        break;
    default:
        break;
    }
    return 0;
}
