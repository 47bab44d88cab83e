#pragma once
// The main dialog with its members and handlers opened to unit tests, built as an open window
// (no modal run) so a test pumps the queue itself between its steps.

#include "app/KVFwUpdateDlg.h"
#include "window/common_controls.h"

namespace harness {

class DialogUnderTest : public CKVFwUpdateDlg {
public:
    using CKVFwUpdateDlg::OnBnClickedBackup;
    using CKVFwUpdateDlg::OnBnClickedCancel;
    using CKVFwUpdateDlg::OnBnClickedContinue;
    using CKVFwUpdateDlg::OnBnClickedOk;
    using CKVFwUpdateDlg::OnBnClickedRestore;
    using CKVFwUpdateDlg::OnDeviceEvent;
    using CKVFwUpdateDlg::OnTimer;
    using CKVFwUpdateDlg::ReopenMidiPorts;
    using CKVFwUpdateDlg::SetState;
    using CKVFwUpdateDlg::ShowPicture;

    using CKVFwUpdateDlg::m_backupMessages;
    using CKVFwUpdateDlg::m_dataLock;
    using CKVFwUpdateDlg::m_deviceInfo;
    using CKVFwUpdateDlg::m_dumpEndSeen;
    using CKVFwUpdateDlg::m_firmwareMessages;
    using CKVFwUpdateDlg::m_inPort;
    using CKVFwUpdateDlg::m_lastClockTick;
    using CKVFwUpdateDlg::m_lastDumpBlock;
    using CKVFwUpdateDlg::m_lastDumpTick;
    using CKVFwUpdateDlg::m_midiIn;
    using CKVFwUpdateDlg::m_midiOut;
    using CKVFwUpdateDlg::m_outPort;
    using CKVFwUpdateDlg::m_state;
    using CKVFwUpdateDlg::m_statusBytes;

    // Builds the window from its template; OnInitDialog runs (timer, port lists, StateIdentify).
    // The progress bar's class is registered first, as start-up does before its modal run.
    bool Open()
    {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        return Create(IDD_UPDATER_DIALOG) != FALSE;
    }
};

} // namespace harness
