// Restore: wait until the instrument reports [ Write ] pressed, then send the backup's messages.
#include "app/KVFwUpdateDlg.h"

#include "app/dump_message.h"
#include "app/progress.h"
#include "app/send_sysex.h"
#include "app/sysex_file.h"
#include "kernel/tick_clock.h"
#include "mfc/file_dialog.h"
#include "mfc/wait_cursor.h"

#include <algorithm>

namespace {

constexpr DWORD PauseAfterMessageMs = 100;
constexpr unsigned char WriteHeldBit = 0x40;
constexpr const char* BackupFilter = "KV512 Backup Files (*.kv512bak)|*.kv512bak|";

bool ReportsWriteHeld(const std::vector<unsigned char>& status)
{
    return status.size() >= 3 && (status[2] & WriteHeldBit) != 0;
}

} // namespace

void CKVFwUpdateDlg::OnBnClickedRestore()
{
    CFileDialog openDialog(TRUE, "kv512bak", "*.kv512bak", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, BackupFilter,
                           nullptr, 0, TRUE);
    if (openDialog.DoModal() != IDOK)
        return;
    const std::string path = openDialog.GetPathName().str();
    {
        kernel::CriticalSectionLock lock(m_dataLock);
        m_statusBytes.clear();
    }
    SetState(StateRestoreWait, 0);

    for (;;) {
        // A port change (StateNotFound) or closing the dialog while waiting ends the command:
        // nothing is read or sent. Tested before the report, so that a [ Write ] report taken in
        // the same dispatch as a port change cannot send the file to the newly chosen port.
        if (m_state.load() != StateRestoreWait || !ContinueModal())
            return;
        {
            kernel::CriticalSectionLock lock(m_dataLock);
            if (ReportsWriteHeld(m_statusBytes))
                break;
        }
        PumpWaitingMessages();
        WaitForNextMessage();
    }

    SetState(StateRestoring, 0);
    SysExMessageList messages;
    // A file that holds no message would be reported restored with nothing sent. A backup of this
    // tool holds the instrument's dump messages only: anything else (another maker's bank, a
    // firmware image) must not be written into the instrument.
    if (!ReadSysExFile(path.c_str(), messages) || messages.empty() ||
        !std::all_of(messages.begin(), messages.end(), IsCollectableDumpMessage)) {
        AfxMessageBox("Invalid backup file.", MB_OK, 0);
        SetState(StateNotFound, 0);
        return;
    }
    bool everyMessageSent = true;
    {
        CWaitCursor waitCursor;
        const std::size_t count = messages.size();
        for (std::size_t index = 0; index < count; ++index) {
            // After a port change (StateNotFound) the rest would go to another device; a close is
            // the user giving up. Either way the instrument holds only part of the backup.
            if (m_state.load() != StateRestoring || !ContinueModal()) {
                everyMessageSent = false;
                break;
            }
            SendSysEx(m_midiOut, messages[index]);
            Sleep(PauseAfterMessageMs);
            m_progress.SetPos(ProgressAfter(index, count));
            PumpWaitingMessages();
        }
    }
    SetState(StateNotFound, 0);
    AfxMessageBox(everyMessageSent ? "Restore Complete!" : "ERROR: Restore incomplete.", MB_OK, 0);
}
