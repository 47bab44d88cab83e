// Firmware update: the button, and the install loop that runs on entry to StateInstalling.
#include "app/KVFwUpdateDlg.h"

#include "app/progress.h"
#include "app/send_sysex.h"
#include "app/sysex_file.h"
#include "mfc/file_dialog.h"
#include "mfc/wait_cursor.h"

#include <string>

namespace {

constexpr DWORD HideReadOnlyAndPromptOverwrite = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

} // namespace

void PumpWaitingMessages()
{
    CWinThread* thread = AfxGetThread();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
        thread->PumpMessage();
}

void CKVFwUpdateDlg::OnBnClickedOk()
{
    if (m_outPort == -1) {
        AfxMessageBox("ERROR: No Midi OUTPUT Device Selected", MB_OK, 0);
        return;
    }
    if (m_inPort == -1) {
        AfxMessageBox("ERROR: No Midi INPUT Device Selected", MB_OK, 0);
        return;
    }
    CFileDialog fileDialog(TRUE, "kv512fw", "*.kv512fw", HideReadOnlyAndPromptOverwrite, nullptr, nullptr, 0, TRUE);
    fileDialog.GetOFN().lpstrTitle = "Select Firmware File";
    if (fileDialog.DoModal() != IDOK)
        return;

    m_firmwarePathEdit.SetWindowText(fileDialog.GetPathName());
    m_firmwareMessages.clear();
    CString pathText;
    m_firmwarePathEdit.GetWindowText(pathText);
    const std::string path = pathText.str();
    // An unreadable or empty image would walk the user through the whole road and report a
    // completed update with nothing sent; stop here instead, in the state the button was pressed in.
    if (!ReadSysExFile(path.c_str(), m_firmwareMessages)) {
        AfxMessageBox(("ERROR: unable to read file \"" + path + "\"").c_str(), MB_OK, 0);
        return;
    }
    if (m_firmwareMessages.empty()) {
        AfxMessageBox(("ERROR: no firmware found in file \"" + path + "\"").c_str(), MB_OK, 0);
        return;
    }
    SetState(StateTurnOff, 0);
}

void CKVFwUpdateDlg::RunInstallLoop()
{
    CWaitCursor waitCursor;
    std::size_t index = 0;
    while (index < m_firmwareMessages.size()) {
        // A heartbeat posted meanwhile (abort) has been applied by the pump below.
        if (m_state.load() != StateInstalling)
            return;
        ShowPicture(index % 2 == 0 ? IDB_INSTALLING : IDB_INSTALLING_ALT);
        SendSysEx(m_midiOut, m_firmwareMessages[index]);
        m_progress.SetPos(ProgressAfter(index, m_firmwareMessages.size()));
        PumpWaitingMessages();
        ++index;
    }
    // The port may still be sending the last kilobyte: a [ Write ] released before its last byte
    // leaves the instrument with part of the image.
    const bool everyByteSent = m_midiOut.WaitUntilSent(PumpWaitingMessages);
    // A clock in the last pass or during the wait has aborted the install: no release step then.
    if (m_state.load() != StateInstalling)
        return;
    if (!everyByteSent) {
        PostMessage(WM_SETSTATE, StateUpdateAborted, 0);
        return;
    }
    m_progress.SetPos(0);
    PostMessage(WM_SETSTATE, StateReleaseWrite, 0);
}
