// Port selection: the two lists, the saved choice, the ports chosen by name when the lists are
// filled again, reopening the ports, and closing the dialog.
#include "app/KVFwUpdateDlg.h"

#include "mfc/win_app.h"
#include "winmm/midi_api.h"

#include <string>
#include <vector>

namespace {

constexpr const char* SettingsSection = "Midi";
constexpr const char* OutPortEntry = "outPort";
constexpr const char* InPortEntry = "inPort";
constexpr int NoPort = -1;

struct ListedPort {
    std::string name;
    UINT id;
};

// What a failed capability query means: at start-up every failure is one; when the lists are
// filled again, a port that went away while the ports were counted just ends the list there.
enum class Vanished { IsAFailure, EndsTheList };

// The output ports the OUT list shows: hardware MIDI ports only, in ascending id order.
std::vector<ListedPort> OutputPorts(Vanished vanished)
{
    std::vector<ListedPort> ports;
    const UINT count = midiOutGetNumDevs();
    for (UINT id = 0; id < count; ++id) {
        MIDIOUTCAPSA caps{};
        const MMRESULT result = midiOutGetDevCapsA(id, &caps, sizeof caps);
        if (result == MMSYSERR_BADDEVICEID && vanished == Vanished::EndsTheList)
            break;
        if (result != MMSYSERR_NOERROR)
            throw midi::CMIDIOutException(result);
        if (caps.wTechnology == MOD_MIDIPORT)
            ports.push_back(ListedPort{caps.szPname, id});
    }
    return ports;
}

// Every input port, each at the position of its id.
std::vector<ListedPort> InputPorts(Vanished vanished)
{
    std::vector<ListedPort> ports;
    const UINT count = midiInGetNumDevs();
    for (UINT id = 0; id < count; ++id) {
        MIDIINCAPSA caps{};
        const MMRESULT result = midiInGetDevCapsA(id, &caps, sizeof caps);
        if (result == MMSYSERR_BADDEVICEID && vanished == Vanished::EndsTheList)
            break;
        if (result != MMSYSERR_NOERROR)
            throw midi::CMIDIInException(result);
        ports.push_back(ListedPort{caps.szPname, id});
    }
    return ports;
}

std::vector<std::string> NamesOf(const std::vector<ListedPort>& ports)
{
    std::vector<std::string> names;
    for (const ListedPort& port : ports)
        names.push_back(port.name);
    return names;
}

std::vector<std::string> ItemTexts(const CComboBox& list)
{
    std::vector<std::string> texts;
    for (int position = 0; position < list.GetCount(); ++position) {
        CString text;
        list.GetLBText(position, text);
        texts.push_back(text.str());
    }
    return texts;
}

// Each port's name at its position, with its id as the item's data.
void ShowPorts(CComboBox& list, const std::vector<ListedPort>& ports)
{
    for (std::size_t position = 0; position < ports.size(); ++position) {
        list.InsertString(static_cast<int>(position), ports[position].name.c_str());
        list.SetItemData(static_cast<int>(position), ports[position].id);
    }
}

int PositionOfId(const std::vector<ListedPort>& ports, int id)
{
    for (std::size_t position = 0; position < ports.size(); ++position)
        if (static_cast<int>(ports[position].id) == id)
            return static_cast<int>(position);
    return -1;
}

// The chosen position when there is one; else the first listed device, or nothing at all.
void SelectPort(CComboBox& list, int chosenPosition, const std::vector<ListedPort>& ports, int& port)
{
    if (chosenPosition != -1) {
        list.SetCurSel(chosenPosition);
    } else if (!ports.empty()) {
        list.SetCurSel(0);
        port = static_cast<int>(ports.front().id);
    }
}

// The list anew from the ports as they are now, the chosen port selected wherever it stands. A
// chosen port that is gone leaves the list without a selection (and the choice kept, so that the
// port is chosen again when it comes back); with nothing chosen yet the first port is taken.
void RefillList(CComboBox& list, const std::vector<ListedPort>& ports, PortChoice& choice)
{
    list.ResetContent();
    ShowPorts(list, ports);
    const std::vector<std::string> names = NamesOf(ports);
    if (choice.name.empty())
        choice = ChoiceAt(names, 0);
    list.SetCurSel(PositionOf(names, choice));
}

PortChoice SelectedChoice(const CComboBox& list) { return ChoiceAt(ItemTexts(list), list.GetCurSel()); }

// With nothing selected, GetCurSel gives -1 and the item data for that position is CB_ERR, so the
// result equals NoPort.
int SelectedPort(CComboBox& list) { return static_cast<int>(list.GetItemData(list.GetCurSel())); }

} // namespace

void CKVFwUpdateDlg::FillPortLists()
{
    m_outPort = AfxGetApp()->GetProfileInt(SettingsSection, OutPortEntry, NoPort);
    m_inPort = AfxGetApp()->GetProfileInt(SettingsSection, InPortEntry, NoPort);

    const std::vector<ListedPort> outputs = OutputPorts(Vanished::IsAFailure);
    ShowPorts(m_outCombo, outputs);
    SelectPort(m_outCombo, PositionOfId(outputs, m_outPort), outputs, m_outPort);

    const std::vector<ListedPort> inputs = InputPorts(Vanished::IsAFailure);
    ShowPorts(m_inCombo, inputs);
    SelectPort(m_inCombo, PositionOfId(inputs, m_inPort), inputs, m_inPort);

    m_outChoice = SelectedChoice(m_outCombo);
    m_inChoice = SelectedChoice(m_inCombo);
}

void CKVFwUpdateDlg::RefillPortLists()
{
    RefillList(m_outCombo, OutputPorts(Vanished::EndsTheList), m_outChoice);
    RefillList(m_inCombo, InputPorts(Vanished::EndsTheList), m_inChoice);
}

bool CKVFwUpdateDlg::PortListsOutdated()
{
    try {
        return NamesOf(OutputPorts(Vanished::EndsTheList)) != ItemTexts(m_outCombo) ||
               NamesOf(InputPorts(Vanished::EndsTheList)) != ItemTexts(m_inCombo);
    } catch (const std::exception&) {
        return false; // a query that fails now is the next reopening's to report
    }
}

bool CKVFwUpdateDlg::ChosenOutputGone()
{
    try {
        return PositionOf(NamesOf(OutputPorts(Vanished::EndsTheList)), m_outChoice) == -1;
    } catch (const std::exception&) {
        return false;
    }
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
    // A chosen port that has gone since the lists were filled is no failure: its list shows no
    // choice, and the port is chosen again once it is back. Any other failure to open passes on.
    if (m_inPort != NoPort) {
        try {
            m_midiIn.Open(static_cast<UINT>(m_inPort));
        } catch (const midi::CMIDIInException&) {
            if (PositionOf(NamesOf(InputPorts(Vanished::EndsTheList)), m_inChoice) != -1)
                throw;
            m_inCombo.SetCurSel(-1);
            m_inPort = NoPort;
        }
    }
    if (m_inPort != NoPort) {
        for (std::size_t buffer = 0; buffer < SysExBufferCount; ++buffer)
            m_midiIn.SupplyBuffer(m_midiInBuffers.data() + buffer * SysExBufferSize);
        m_midiIn.Start();
    }
    if (m_outPort != NoPort) {
        try {
            m_midiOut.Open(static_cast<UINT>(m_outPort));
        } catch (const midi::CMIDIOutException&) {
            if (!ChosenOutputGone())
                throw;
            m_outCombo.SetCurSel(-1);
            m_outPort = NoPort;
        }
    }
}

void CKVFwUpdateDlg::OnCbnSelchangeMidiIn()
{
    const int before = m_inPort;
    ReadPortSelection();
    m_inChoice = SelectedChoice(m_inCombo);
    if (m_inPort != before)
        PostMessage(WM_SETSTATE, StateNotFound, 0);
}

void CKVFwUpdateDlg::OnCbnSelchangeMidiOut()
{
    const int before = m_outPort;
    ReadPortSelection();
    m_outChoice = SelectedChoice(m_outCombo);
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
