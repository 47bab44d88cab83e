#include "app/protocol.h"

#include <algorithm>

namespace {

// Every request's payload opens with FF FF FF FF (the broadcast address).
constexpr std::uint32_t AnyInstrument = 0xFFFFFFFF;

// Least significant byte first: 0x12345678 is appended as 78 56 34 12.
void AppendLittleEndian(SysExData& data, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        data.push_back(static_cast<unsigned char>(value >> shift));
}

SysExMessage BuildMessage(unsigned char command, const SysExData& payload)
{
    SysExMessage message(DeviceSysExHeader.begin(), DeviceSysExHeader.end());
    message.push_back(command);
    const SysExData packed = PackSysExData(payload);
    message.insert(message.end(), packed.begin(), packed.end());
    message.push_back(SysExEnd);
    return message;
}

// The two ids take eight bytes, so parameters must be even in number to keep the payload packable.
SysExMessage BuildAddressedRequest(std::uint32_t instrumentId, const SysExData& parameters)
{
    SysExData payload;
    AppendLittleEndian(payload, AnyInstrument);
    AppendLittleEndian(payload, instrumentId);
    payload.insert(payload.end(), parameters.begin(), parameters.end());
    return BuildMessage(CmdRequest, payload);
}

} // namespace

SysExData PackSysExData(const SysExData& data)
{
    SysExData wire;
    wire.reserve(data.size() / 2 * 3);
    // Only whole pairs are packed, which is why payloads must have even length; the builders here
    // produce 6, 12 and 10 bytes.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const unsigned char first = data[i];
        const unsigned char second = data[i + 1];
        wire.push_back(first & 0x3F);
        wire.push_back(second & 0x3F);
        // Collects the two top bits of both bytes, so no wire byte reaches 0x80 and could be taken
        // for a status byte. C5 7F becomes 05 3F 07: the last is 3 from C5 plus 1 shifted left by
        // two from 7F.
        wire.push_back(static_cast<unsigned char>((first >> 6) | ((second >> 6) << 2)));
    }
    return wire;
}

SysExData UnpackSysExData(std::uint8_t count, const unsigned char* wire)
{
    const std::size_t groups = count / 3;
    SysExData data(groups * 2);
    unsigned char* out = data.data();
    for (std::size_t group = 0; group < groups; ++group, wire += 3, out += 2) {
        out[0] = static_cast<unsigned char>((wire[0] & 0x3F) | ((wire[2] & 0x03) << 6));
        out[1] = static_cast<unsigned char>((wire[1] & 0x3F) | ((wire[2] & 0x0C) << 4));
    }
    return data;
}

bool IsDeviceSysEx(const SysExMessage& message)
{
    // The length is tested first because the comparison reads as many message bytes as the header
    // has.
    return message.size() >= DeviceSysExHeader.size() &&
           std::equal(DeviceSysExHeader.begin(), DeviceSysExHeader.end(), message.begin());
}

SysExMessage BuildIdentityRequest()
{
    SysExData payload;
    AppendLittleEndian(payload, AnyInstrument);
    payload.insert(payload.end(), {0x00, 0x00});
    return BuildMessage(CmdIdentify, payload);
}

SysExMessage BuildDumpRequest(std::uint32_t instrumentId)
{
    return BuildAddressedRequest(instrumentId, {ParamDump, 0x00, 0x00, 0x00});
}

SysExMessage BuildStatusRequestFor(std::uint32_t instrumentId)
{
    return BuildAddressedRequest(instrumentId, {ParamStatus, 0x00});
}
