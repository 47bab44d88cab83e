#include "app/dump_message.h"

#include "midi/sysex_buffers.h"

namespace {

constexpr std::size_t BankOffset = 4;
constexpr std::size_t IndexOffset = 5;
constexpr unsigned char NumberedBanks = 7;
constexpr int BlocksPerBank = 32;
constexpr unsigned char FirstUnnumberedBank = 100;
constexpr unsigned char LastUnnumberedBank = 106;
constexpr unsigned char EndMarkerBank = 0x7E;
constexpr unsigned char EndMarkerBankAlternative = 0x7F;

} // namespace

DumpMessagePart ClassifyDumpMessage(unsigned char command, const SysExData& payload)
{
    if (payload.size() <= IndexOffset || command != CmdDumpBlock)
        return {};
    const unsigned char bank = payload[BankOffset];
    if (bank < NumberedBanks)
        return {DumpPart::NumberedBlock, bank * BlocksPerBank + payload[IndexOffset]};
    if (bank >= FirstUnnumberedBank && bank <= LastUnnumberedBank)
        return {DumpPart::BankRecord, 0};
    if (bank == EndMarkerBank || bank == EndMarkerBankAlternative)
        return {DumpPart::EndMarker, 0};
    return {};
}

bool IsCollectableDumpMessage(const SysExMessage& message)
{
    if (message.size() < ShortestDeviceMessage || message.size() > SysExBufferSize || !IsDeviceSysEx(message))
        return false;
    const SysExData payload = UnpackSysExData(static_cast<std::uint8_t>(message.size() - DevicePayloadOffset),
                                              message.data() + DevicePayloadOffset);
    return ClassifyDumpMessage(message[DeviceCommandOffset], payload).part != DumpPart::NotInDump;
}
