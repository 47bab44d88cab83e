// Replies of the instrument: identity into the device information, status into m_statusBytes.
// MIDI callback thread; anything that does not fit is dropped without a trace. The decoding is
// device_reply.h's; here are only its effects on the dialog.
#include "app/KVFwUpdateDlg.h"

#include "app/device_reply.h"

void CKVFwUpdateDlg::OnDeviceSysEx(unsigned char command, const SysExData& payload)
{
    if (const std::optional<DeviceReply> reply = DecodeDeviceReply(command, payload))
        OnDeviceReply(*reply);
}

void CKVFwUpdateDlg::OnDeviceReply(const DeviceReply& reply)
{
    if (const std::optional<IdentityReply> identity = DecodeIdentityReply(reply)) {
        StoreDeviceInfo(identity->instrumentId, identity->firstDataByte, identity->firmwareVersion, identity->revision,
                        identity->serial.data());
    } else if (IsStatusReply(reply)) {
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
