// Backup: ask the instrument for its memory dump, collect it, and save it when it is complete.
#include "app/KVFwUpdateDlg.h"

#include "app/send_sysex.h"
#include "app/sysex_file.h"
#include "kernel/tick_clock.h"
#include "mfc/file_dialog.h"
#include "mfc/wait_cursor.h"

namespace {

constexpr DWORD SilenceLimitMs = 2000;
constexpr DWORD ResendIntervalMs = 100;
constexpr const char* BackupFilter = "KV512 Backup Files (*.kv512bak)|*.kv512bak|";

} // namespace

void CKVFwUpdateDlg::OnBnClickedBackup()
{
    SetState(StateBackingUp, 0);
    SysExMessage request;
    {
        kernel::CriticalSectionLock lock(m_dataLock);
        m_backupMessages.clear();
        m_dumpBlocksSeen.reset();
        m_lastDumpBlock.store(0);
        m_dumpEndSeen.store(false);
        request = BuildDumpRequest(m_deviceInfo.instrumentId);
    }
    m_lastDumpTick.store(GetTickCount());
    SendSysEx(m_midiOut, request);

    {
        CWaitCursor waitCursor;
        DWORD lastRequestTick = m_lastDumpTick.load();
        for (;;) {
            const DWORD lastDump = m_lastDumpTick.load();
            const DWORD now = GetTickCount();
            if (now - lastDump >= SilenceLimitMs)
                break;
            bool nothingYet;
            {
                kernel::CriticalSectionLock lock(m_dataLock);
                nothingYet = m_backupMessages.empty();
            }
            // Ask again while the instrument is silent, paced so the wire is not flooded with copies.
            if (nothingYet && now - lastRequestTick > ResendIntervalMs) {
                SendSysEx(m_midiOut, request);
                lastRequestTick = now;
            }
            if (m_dumpEndSeen.load())
                break;
            m_progress.SetPos(static_cast<int>(static_cast<unsigned>(m_lastDumpBlock.load()) * 1000u / DumpBlockCount));
            PumpWaitingMessages();
            WaitForNextMessage();
        }
    }

    // Whole: every numbered block came at least once, in any order, and the end marker came. A
    // block lost on the way (a busy MIDI driver drops events) must not pass for a whole backup.
    bool whole;
    SysExMessageList backup;
    {
        kernel::CriticalSectionLock lock(m_dataLock);
        whole = m_dumpBlocksSeen.all() && m_dumpEndSeen.load();
        backup = m_backupMessages;
    }
    if (whole) {
        CFileDialog saveDialog(FALSE, "kv512bak", "*.kv512bak", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, BackupFilter,
                               nullptr, 0, TRUE);
        PumpWaitingMessages();
        if (saveDialog.DoModal() == IDOK)
            WriteSysExFile(saveDialog.GetPathName(), backup);
    } else {
        AfxMessageBox("ERROR: Backup incomplete.", MB_OK, 0);
    }
    SetState(StateNotFound, 0);
}
