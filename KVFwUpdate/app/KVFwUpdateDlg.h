#pragma once
// The updater's main dialog: it owns both MIDI ports and their input buffers, leads the user
// through the dialog states, and is itself the receiver of its MIDI input port.
//
// Threads: the UI thread runs the window, the handlers, the timer and the waiting loops. The MIDI
// callback thread runs the four receiver operations and what they call (replies, the clock event).
// What both touch is an atomic word or sits behind m_dataLock, which is held only to copy, append,
// replace or clear, never while sending, posting, pumping or showing a box. Lock order: a device's
// state lock, then m_dataLock.
//
// The class is split into files by concern (receive path, replies, heartbeat, ports, states,
// firmware, backup, restore, window); this header declares every member once.

#include "app/device_info.h"
#include "app/dialog_states.h"
#include "app/heartbeat.h"
#include "app/port_choice.h"
#include "app/protocol.h"
#include "kernel/critical_section.h"
#include "midi/MIDIExceptions.h"
#include "midi/MIDIInDevice.h"
#include "midi/MIDIOutDevice.h"
#include "midi/sysex_buffers.h"
#include "mfc/controls.h"
#include "mfc/data_exchange.h"
#include "mfc/dialog.h"
#include "mfc/message_box.h"
#include "mfc/win_app.h"
#include "res/resource.h"
#include "window/message_loop.h"
#include "window/painting.h"
#include "window/resources.h"

#include <array>
#include <atomic>
#include <bitset>
#include <vector>

class CKVFwUpdateDlg : public CDialog, public midi::CMIDIReceiver {
public:
    enum { IDD = IDD_UPDATER_DIALOG };
    // The numbered blocks of a whole memory dump: 7 banks of 32.
    static constexpr std::size_t DumpBlockCount = 224;

    // Throws what the device constructors throw (their signalling events cannot be created).
    CKVFwUpdateDlg();
    // Closes the input port before anything else is torn down.
    ~CKVFwUpdateDlg() override;

    // Receiver operations: MIDI callback thread only. They throw nothing and never wait for the
    // UI thread; they post the state changes they want.
    void ReceiveSysEx(char* data, DWORD bytesRecorded, DWORD timeStamp, UINT deviceId) override;
    void ReceiveShortMessage(DWORD message, DWORD timeStamp, UINT deviceId) override;
    void OnSysExError(char* data, DWORD bytesRecorded, DWORD timeStamp) override;
    void OnShortMessageError(DWORD message, DWORD timeStamp) override;

protected:
    // Window (UI thread).
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();

    // States (UI thread): stores the state, then runs its entry actions. Re-entered by the
    // waiting loops and message boxes; a nested call runs to its end.
    LRESULT SetState(WPARAM state, LPARAM unused);
    void RunEntrySteps(const struct StateEntry& entry);
    void ShowPicture(UINT bitmapId);

    // Heartbeat: EventClock on the MIDI callback thread, EventTick on the UI thread.
    void OnDeviceEvent(DeviceEvent event);
    void OnTimer(UINT_PTR timerId);
    void SendIdentityRequest();
    void SendStatusRequest();
    friend SysExMessage BuildStatusRequest(CKVFwUpdateDlg& dialog);

    // Replies and dump collection (MIDI callback thread).
    void OnDeviceSysEx(unsigned char command, const SysExData& payload);
    void OnDeviceReply(const struct DeviceReply& reply);
    void StoreDeviceInfo(std::uint32_t instrumentId, unsigned char firstDataByte, std::uint16_t firmwareVersion,
                         std::uint16_t revision, const unsigned char* serial);
    // Called with m_dataLock held.
    bool AcceptDumpBlock(unsigned char command, const SysExData& payload);

    // Ports and settings (UI thread).
    void FillPortLists();
    // Fills both lists anew from the ports as they are now, keeping the chosen ports by name.
    void RefillPortLists();
    // Whether the machine's ports differ from what the lists show.
    bool PortListsOutdated();
    // Whether the chosen output port is no longer among the machine's ports.
    bool ChosenOutputGone();
    void ReadPortSelection();
    void ReopenMidiPorts();
    void OnCbnSelchangeMidiIn();
    void OnCbnSelchangeMidiOut();
    void OnBnClickedContinue();
    void OnBnClickedCancel();

    // Commands (UI thread).
    void OnBnClickedOk();
    void RunInstallLoop();
    void OnBnClickedBackup();
    void OnBnClickedRestore();

    DECLARE_MESSAGE_MAP()

    // Members in construction order; see the comment at the top for who may touch what.
    kernel::CriticalSection m_dataLock; // guards m_backupMessages, m_dumpBlocksSeen, m_deviceInfo, m_statusBytes
    HICON m_hIcon = nullptr;
    int m_outPort = -1;
    int m_inPort; // set by FillPortLists before anything reads it
    SysExMessageList m_backupMessages;
    // The numbered blocks 0 to 223 accepted so far: a backup is whole only with every one of them.
    // Under m_dataLock, like m_backupMessages.
    std::bitset<DumpBlockCount> m_dumpBlocksSeen;
    std::atomic<int> m_lastDumpBlock;
    std::atomic<DWORD> m_lastDumpTick;
    std::atomic<bool> m_dumpEndSeen;
    CEdit m_firmwarePathEdit;
    CProgressCtrl m_progress;
    CButton m_updateButton;
    std::array<char, SysExBufferCount * SysExBufferSize> m_midiInBuffers; // written by the system
    DeviceInfo m_deviceInfo;
    midi::CMIDIInDevice m_midiIn;
    CMIDIOutDevice m_midiOut;
    std::atomic<int> m_state{StateIdentify};
    std::atomic<DWORD> m_lastClockTick{0};
    CComboBox m_inCombo;
    CComboBox m_outCombo;
    PortChoice m_inChoice; // the user's choice in each list, kept by name
    PortChoice m_outChoice;
    CStatic m_picture;
    SysExMessageList m_firmwareMessages;
    bool m_installRequested = false; // Continue was clicked in this StateHoldWrite (UI thread only)
    std::vector<unsigned char> m_statusBytes;
};

// The status request for the instrument the dialog identified; reads the id under m_dataLock.
SysExMessage BuildStatusRequest(CKVFwUpdateDlg& dialog);

// Dispatches every window message waiting for the UI thread and returns when none is left.
void PumpWaitingMessages();
// Waits, at most 10 ms, for the next message of the UI thread (posted, input or timer); returns at
// once when one is waiting. Dispatches nothing. For the commands' waiting loops, after their pump.
void WaitForNextMessage();
