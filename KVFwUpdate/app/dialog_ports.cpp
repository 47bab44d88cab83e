// Port selection: the two lists, the saved choice, reopening the ports, and closing the dialog.
#include "app/KVFwUpdateDlg.h"

#include "mfc/win_app.h"
#include "winmm/midi_api.h"

namespace {

constexpr const char* SettingsSection = "Midi";
constexpr const char* OutPortEntry = "outPort";
constexpr const char* InPortEntry = "inPort";
constexpr int NoPort = -1;

// The chosen position when there is one; else the first listed device, or nothing at all.
void SelectPort(CComboBox& list, int chosenPosition, int firstListedId, int& port)
{
    if (chosenPosition != -1) {
        list.SetCurSel(chosenPosition);
    } else if (firstListedId != -1) {
        list.SetCurSel(0);
        port = firstListedId;
    }
}

int SelectedPort(CComboBox& list) { return static_cast<int>(list.GetItemData(list.GetCurSel())); }

} // namespace

void CKVFwUpdateDlg::FillPortLists()
{
    const UINT outputs = midiOutGetNumDevs();
    m_outPort = AfxGetApp()->GetProfileInt(SettingsSection, OutPortEntry, NoPort);
    m_inPort = AfxGetApp()->GetProfileInt(SettingsSection, InPortEntry, NoPort);

    int nextPosition = 0;
    int firstListedId = -1;
    int chosenPosition = -1;
    for (UINT id = 0; id < outputs; ++id) {
        MIDIOUTCAPSA caps{};
        const MMRESULT result = midiOutGetDevCapsA(id, &caps, sizeof caps);
        if (result != MMSYSERR_NOERROR)
            throw midi::CMIDIOutException(result);
        if (caps.wTechnology != MOD_MIDIPORT)
            continue;
        if (firstListedId == -1)
            firstListedId = static_cast<int>(id);
        m_outCombo.InsertString(nextPosition, caps.szPname);
        m_outCombo.SetItemData(nextPosition, id);
        if (static_cast<int>(id) == m_outPort)
            chosenPosition = nextPosition;
        ++nextPosition;
    }
    SelectPort(m_outCombo, chosenPosition, firstListedId, m_outPort);

    const UINT inputs = midiInGetNumDevs();
    firstListedId = -1;
    chosenPosition = -1;
    for (UINT id = 0; id < inputs; ++id) {
        MIDIINCAPSA caps{};
        const MMRESULT result = midiInGetDevCapsA(id, &caps, sizeof caps);
        if (result != MMSYSERR_NOERROR)
            throw midi::CMIDIInException(result);
        if (firstListedId == -1)
            firstListedId = static_cast<int>(id);
        m_inCombo.InsertString(static_cast<int>(id), caps.szPname);
        m_inCombo.SetItemData(static_cast<int>(id), id);
        if (static_cast<int>(id) == m_inPort)
            chosenPosition = static_cast<int>(id);
    }
    SelectPort(m_inCombo, chosenPosition, firstListedId, m_inPort);
}

void CKVFwUpdateDlg::ReadPortSelection()
{
    m_inPort = SelectedPort(m_inCombo);
    m_outPort = SelectedPort(m_outCombo);
}

void CKVFwUpdateDlg::ReopenMidiPorts()
{
    m_midiIn.Close();
    m_midiOut.Close();
    if (m_inPort != NoPort) {
        m_midiIn.Open(static_cast<UINT>(m_inPort));
        for (std::size_t buffer = 0; buffer < SysExBufferCount; ++buffer)
            m_midiIn.SupplyBuffer(m_midiInBuffers.data() + buffer * SysExBufferSize);
        m_midiIn.Start();
    }
    if (m_outPort != NoPort)
        m_midiOut.Open(static_cast<UINT>(m_outPort));
}

void CKVFwUpdateDlg::OnCbnSelchangeMidiIn()
{
    const int before = m_inPort;
    ReadPortSelection();
    if (m_inPort != before)
        PostMessage(WM_SETSTATE, StateNotFound, 0);
}

void CKVFwUpdateDlg::OnCbnSelchangeMidiOut()
{
    const int before = m_outPort;
    ReadPortSelection();
    if (m_outPort != before)
        PostMessage(WM_SETSTATE, StateNotFound, 0);
}

void CKVFwUpdateDlg::OnBnClickedContinue()
{
    // Clicks queued before the first is handled would each start an install, one nested in the
    // other, sending the image twice over.
    if (m_state.load() != StateHoldWrite || m_installRequested)
        return;
    m_installRequested = true;
    PostMessage(WM_SETSTATE, StateInstalling, 0);
}

void CKVFwUpdateDlg::OnBnClickedCancel()
{
    AfxGetApp()->WriteProfileInt(SettingsSection, OutPortEntry, m_outPort);
    AfxGetApp()->WriteProfileInt(SettingsSection, InPortEntry, m_inPort);
    CDialog::OnCancel();
}
