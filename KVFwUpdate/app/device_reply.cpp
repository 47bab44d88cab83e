#include "app/device_reply.h"

#include <algorithm>

namespace {

constexpr std::size_t ReplyHeaderSize = 10;
constexpr std::size_t IdentityDataSize = 20;
constexpr std::size_t SerialOffset = 2;
constexpr std::size_t FirmwareOffset = 14;
constexpr std::size_t RevisionOffset = 18;

std::uint32_t ReadLittleEndian(const SysExData& bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

std::uint16_t ReadWordHighFirst(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

} // namespace

std::optional<DeviceReply> DecodeDeviceReply(unsigned char command, const SysExData& payload)
{
    if (command != CmdReply || payload.size() < ReplyHeaderSize)
        return std::nullopt;
    DeviceReply reply;
    reply.instrumentId = ReadLittleEndian(payload, 0);
    reply.secondId = ReadLittleEndian(payload, 4);
    reply.kind = payload[8];
    reply.param = payload[9];
    reply.data.assign(payload.begin() + ReplyHeaderSize, payload.end());
    return reply;
}

std::optional<IdentityReply> DecodeIdentityReply(const DeviceReply& reply)
{
    if (reply.kind != CmdIdentify || reply.secondId != AnyInstrument || reply.param != 0 ||
        reply.data.size() < IdentityDataSize)
        return std::nullopt;
    IdentityReply identity;
    identity.instrumentId = reply.instrumentId;
    identity.firstDataByte = reply.data[0];
    identity.firmwareVersion = ReadWordHighFirst(reply.data, FirmwareOffset);
    identity.revision = ReadWordHighFirst(reply.data, RevisionOffset);
    std::copy_n(reply.data.begin() + SerialOffset, SerialSize, identity.serial.begin());
    return identity;
}

bool IsStatusReply(const DeviceReply& reply) { return reply.kind == CmdRequest && reply.param == ParamStatus; }
