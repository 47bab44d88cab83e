// The receive path: what the input port delivers on the MIDI callback thread.
#include "app/KVFwUpdateDlg.h"

#include "app/dump_message.h"
#include "kernel/tick_clock.h"

#include <new>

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
        const unsigned char command = message[DeviceCommandOffset];
        const SysExData payload = UnpackSysExData(static_cast<std::uint8_t>(bytesRecorded - DevicePayloadOffset),
                                                  message.data() + DevicePayloadOffset);

        if (m_state.load() == StateBackingUp) {
            kernel::CriticalSectionLock lock(m_dataLock);
            // Make room first, so that a failed allocation leaves the collection as it was.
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
    const DumpMessagePart dump = ClassifyDumpMessage(command, payload);
    switch (dump.part) {
    case DumpPart::NumberedBlock:
        // An index past its bank's 32 names no block of a whole dump.
        if (static_cast<std::size_t>(dump.block) < DumpBlockCount)
            m_dumpBlocksSeen.set(static_cast<std::size_t>(dump.block));
        m_lastDumpBlock.store(dump.block);
        return true;
    case DumpPart::BankRecord:
        return true;
    case DumpPart::EndMarker:
        m_dumpEndSeen.store(true);
        return true;
    case DumpPart::NotInDump:
        break;
    }
    return false;
}
