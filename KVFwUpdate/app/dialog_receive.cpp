// The receive path: what the input port delivers on the MIDI callback thread.
#include "app/KVFwUpdateDlg.h"

#include "kernel/tick_clock.h"

#include <new>

namespace {

// Bank values of a dump message.
constexpr int NumberedBanks = 7;
constexpr int BlocksPerBank = 32;
constexpr unsigned char FirstUnnumberedBank = 100;
constexpr unsigned char LastUnnumberedBank = 106;
constexpr unsigned char EndMarkerBank = 0x7E;
constexpr unsigned char EndMarkerBankAlternative = 0x7F;

// The shortest message that can carry a command byte and one packed group's worth of bytes.
constexpr DWORD ShortestDeviceMessage = 7;
constexpr std::size_t PayloadOffset = 6;

} // namespace

void CKVFwUpdateDlg::ReceiveShortMessage(DWORD message, DWORD, UINT)
{
    if ((message & 0xFF) == MidiTimingClock)
        OnDeviceEvent(EventClock);
}

void CKVFwUpdateDlg::ReceiveSysEx(char* data, DWORD bytesRecorded, DWORD, UINT)
{
    if (bytesRecorded < ShortestDeviceMessage)
        return;
    // Nothing may escape into the system's callback: a message we cannot copy is simply not taken.
    try {
        const auto* bytes = reinterpret_cast<const unsigned char*>(data);
        SysExMessage message(bytes, bytes + bytesRecorded);
        if (!IsDeviceSysEx(message))
            return;
        const unsigned char command = message[5];
        const SysExData payload =
            UnpackSysExData(static_cast<std::uint8_t>(bytesRecorded - PayloadOffset), message.data() + PayloadOffset);

        if (m_state.load() == StateBackingUp) {
            kernel::CriticalSectionLock lock(m_dataLock);
            // Make room first, so that a failed allocation leaves all four members as they were.
            if (m_backupMessages.size() == m_backupMessages.capacity())
                m_backupMessages.reserve(m_backupMessages.size() * 2 + 16);
            if (AcceptDumpBlock(command, payload)) {
                m_backupMessages.push_back(std::move(message));
                m_lastDumpTick.store(GetTickCount());
            }
        }
        OnDeviceSysEx(command, payload);
    } catch (const std::bad_alloc&) {
    }
}

void CKVFwUpdateDlg::OnSysExError(char*, DWORD, DWORD) {}

void CKVFwUpdateDlg::OnShortMessageError(DWORD, DWORD) {}

bool CKVFwUpdateDlg::AcceptDumpBlock(unsigned char command, const SysExData& payload)
{
    if (payload.size() < 6 || command != CmdDumpBlock)
        return false;
    const unsigned char bank = payload[4];
    if (bank < NumberedBanks) {
        const int block = bank * BlocksPerBank + payload[5];
        // An index past its bank's 32 names no block of a whole dump.
        if (static_cast<std::size_t>(block) < DumpBlockCount)
            m_dumpBlocksSeen.set(static_cast<std::size_t>(block));
        m_lastDumpBlock.store(block);
        return true;
    }
    if (bank >= FirstUnnumberedBank && bank <= LastUnnumberedBank)
        return true;
    if (bank == EndMarkerBank || bank == EndMarkerBankAlternative) {
        m_dumpEndSeen.store(true);
        return true;
    }
    return false;
}
