// The heartbeat: the instrument's timing clock and the dialog's 300 ms tick decide whether the
// instrument is there, move the firmware road on and pace the identity and status requests.
#include "app/KVFwUpdateDlg.h"

#include "app/send_sysex.h"
#include "kernel/tick_clock.h"

namespace {

bool IsExpectedClockInterval(DWORD interval)
{
    return interval >= ClockPeriodMs - ClockToleranceMs && interval <= ClockPeriodMs + ClockToleranceMs;
}

} // namespace

void CKVFwUpdateDlg::OnDeviceEvent(DeviceEvent event)
{
    if (event == EventClock) {
        const DWORD now = GetTickCount();
        const DWORD interval = now - m_lastClockTick.load();
        m_lastClockTick.store(now);
        // Nothing may escape into the system's callback: a Stop the port refuses, or a post that
        // finds no memory for its queue entry, ends the event here; the clock is noted all the same.
        try {
            switch (m_state.load()) {
            case StateNotFound:
                if (IsExpectedClockInterval(interval))
                    PostMessage(WM_SETSTATE, StateIdentify, 0);
                else
                    m_midiOut.SendShortMessage(MidiStop);
                break;
            case StateHoldWrite:
            case StateInstalling:
                PostMessage(WM_SETSTATE, StateUpdateAborted, 0);
                break;
            case StateReleaseWrite:
                PostMessage(WM_SETSTATE, StateUpdateComplete, 0);
                break;
            default:
                break;
            }
        } catch (const std::exception&) {
        }
        return;
    }

    // The stored clock time is read before the counter, so a clock arriving in between can only
    // make the elapsed time smaller.
    const DWORD last = m_lastClockTick.load();
    const DWORD elapsed = GetTickCount() - last;
    const int state = m_state.load();
    if (elapsed > ClockLossMs) {
        if (state == StateIdentify || state == StateFound)
            PostMessage(WM_SETSTATE, StateNotFound, 0);
        else if (state == StateTurnOff)
            PostMessage(WM_SETSTATE, StateHoldWrite, 0);
        // Nothing heard: ports that came (a chosen one back, an instrument plugged in) or went
        // since the lists were filled are taken up by reopening.
        else if (state == StateNotFound && PortListsOutdated())
            PostMessage(WM_SETSTATE, StateNotFound, 0);
    } else if (state == StateIdentify) {
        try {
            SendIdentityRequest();
        } catch (const midi::CMIDIOutException&) {
            // The instrument's port vanished (switched off, unplugged) before its clock was missed:
            // look for it anew, as a lost heartbeat does, rather than end the tool.
            if (!ChosenOutputGone())
                throw;
            PostMessage(WM_SETSTATE, StateNotFound, 0);
        }
    } else if (state == StateRestoreWait) {
        SendStatusRequest();
    }
}

void CKVFwUpdateDlg::OnTimer(UINT_PTR timerId)
{
    if (timerId == TickTimerId)
        OnDeviceEvent(EventTick);
}

void CKVFwUpdateDlg::SendIdentityRequest()
{
    SendSysEx(m_midiOut, BuildIdentityRequest());
}

void CKVFwUpdateDlg::SendStatusRequest()
{
    SendSysEx(m_midiOut, BuildStatusRequest(*this));
}

SysExMessage BuildStatusRequest(CKVFwUpdateDlg& dialog)
{
    std::uint32_t instrumentId;
    {
        kernel::CriticalSectionLock lock(dialog.m_dataLock);
        instrumentId = dialog.m_deviceInfo.instrumentId;
    }
    return BuildStatusRequestFor(instrumentId);
}
