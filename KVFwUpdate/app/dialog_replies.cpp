// Replies of the instrument: identity into the device information, status into m_statusBytes.
// MIDI callback thread; anything that does not fit is dropped without a trace.
#include "app/KVFwUpdateDlg.h"

#include "app/device_reply.h"

namespace {

// Two four-byte ids, then the kind and param bytes.
constexpr std::size_t ReplyHeaderSize = 10;
// The revision word at offset 18 is the last field used, so 20 bytes cover every offset below.
constexpr std::size_t IdentityDataSize = 20;
constexpr std::uint32_t AnyInstrument = 0xFFFFFFFF;
constexpr std::size_t SerialOffset = 2;
constexpr std::size_t SerialSize = 12;
constexpr std::size_t FirmwareOffset = 14;
constexpr std::size_t RevisionOffset = 18;

std::uint32_t ReadLittleEndian(const SysExData& bytes, std::size_t offset)
{
    // Each byte is widened to unsigned 32 bits before the shift, because a top byte of 0x80 or
    // more would overflow a signed int. The bytes 01 02 00 00 give 0x0201.
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

std::uint16_t ReadWordHighFirst(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

} // namespace

void CKVFwUpdateDlg::OnDeviceSysEx(unsigned char command, const SysExData& payload)
{
    // Dump blocks pass through here too and stop at the command test. The size test covers the
    // fixed reads below; a payload of exactly ten bytes yields empty data.
    if (command != CmdReply || payload.size() < ReplyHeaderSize)
        return;
    DeviceReply reply;
    reply.instrumentId = ReadLittleEndian(payload, 0);
    reply.secondId = ReadLittleEndian(payload, 4);
    reply.kind = payload[8];
    reply.param = payload[9];
    reply.data.assign(payload.begin() + ReplyHeaderSize, payload.end());
    OnDeviceReply(reply);
}

void CKVFwUpdateDlg::OnDeviceReply(const DeviceReply& reply)
{
    if (reply.kind == CmdIdentify) {
        if (reply.secondId != AnyInstrument || reply.param != 0 || reply.data.size() < IdentityDataSize)
            return;
        // The serial pointer refers into reply.data, which lives through the call; StoreDeviceInfo
        // copies the bytes.
        StoreDeviceInfo(reply.instrumentId, reply.data[0], ReadWordHighFirst(reply.data, FirmwareOffset),
                        ReadWordHighFirst(reply.data, RevisionOffset), reply.data.data() + SerialOffset);
    } else if (reply.kind == CmdRequest && reply.param == ParamStatus) {
        // The restore loop on the UI thread polls these bytes under the same lock while it waits
        // for [ Write ].
        kernel::CriticalSectionLock lock(m_dataLock);
        if (reply.data != m_statusBytes)
            m_statusBytes = reply.data;
    }
}

void CKVFwUpdateDlg::StoreDeviceInfo(std::uint32_t instrumentId, unsigned char firstDataByte,
                                     std::uint16_t firmwareVersion, std::uint16_t revision,
                                     const unsigned char* serial)
{
    // Requests repeat with each tick while identifying, so a second reply can arrive after the
    // instrument was found; it must not replace the stored data.
    if (m_state.load() != StateIdentify || firstDataByte != 0)
        return;
    {
        kernel::CriticalSectionLock lock(m_dataLock);
        m_deviceInfo.instrumentId = instrumentId;
        m_deviceInfo.serial.assign(serial, serial + SerialSize);
        m_deviceInfo.firmwareVersion = firmwareVersion;
        m_deviceInfo.revision = revision;
    }
    // Posted because controls belong to the UI thread, and after the data is stored so that
    // StateFound shows this reply.
    PostMessage(WM_SETSTATE, StateFound, 0);
}
