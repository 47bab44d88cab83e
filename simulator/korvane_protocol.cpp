/*
 * Recognizes the tool's requests and builds the instrument's replies, on unpacked data bytes. A
 * request is matched by command, exact size and each of its bytes, and whatever differs becomes
 * Request::None. Both replies start with the same ten-byte head and leave through
 * FrameDeviceMessage, so their data must stay even in length.
 */
#include "simulator/korvane_protocol.h"

namespace korvane {

namespace {

constexpr std::uint32_t BroadcastWord = 0xFFFFFFFF;
constexpr unsigned char DumpParameter = 0x01;
constexpr unsigned char StatusParameter = 0x40;
constexpr unsigned char WriteHeldBit = 0x40;
// The other bits of status byte 2 are set, so that only a reader that tests the one bit sees the
// button released.
constexpr unsigned char StatusOtherBits = 0x11;

// True also when the offset is at or past the end, as there is nothing left to be nonzero.
bool ZeroFrom(const DataBytes& data, std::size_t offset)
{
    for (std::size_t i = offset; i < data.size(); ++i) {
        if (data[i] != 0)
            return false;
    }
    return true;
}

// Ten bytes: the sender's id, the broadcast word, the command being answered and its parameter.
DataBytes ReplyHead(std::uint32_t instrumentId, unsigned char kind, unsigned char parameter)
{
    DataBytes data;
    AppendWord32(data, instrumentId);
    AppendWord32(data, BroadcastWord);
    data.push_back(kind);
    data.push_back(parameter);
    return data;
}

} // namespace

Request ClassifyRequest(const DeviceMessage& message, std::uint32_t instrumentId)
{
    const DataBytes& data = message.data;
    if (message.command == IdentifyCommand) {
        const bool exact = data.size() == 6 && ReadWord32(data, 0) == BroadcastWord && ZeroFrom(data, 4);
        return exact ? Request::Identity : Request::None;
    }
    // The size test has to come first, because ReadWord32 throws on data that is too short. The
    // layout is the broadcast word at 0, the id at 4, the parameter at 8 and zeros from 9 on.
    if (message.command != RequestCommand || data.size() < 10 || ReadWord32(data, 0) != BroadcastWord ||
        ReadWord32(data, 4) != instrumentId || !ZeroFrom(data, 9))
        return Request::None;
    // Size and parameter must agree: a status parameter in a 12-byte request matches neither case.
    if (data.size() == 10 && data[8] == StatusParameter)
        return Request::Status;
    if (data.size() == 12 && data[8] == DumpParameter)
        return Request::Dump;
    return Request::None;
}

Message BuildIdentityReply(const Identity& identity)
{
    // The reply's data comes to 30 bytes: 10 of head, 2 zeros, 12 of serial and three 16-bit
    // words.
    DataBytes data = ReplyHead(identity.instrumentId, IdentifyCommand, 0x00);
    data.push_back(0x00); // 0: the reply is valid
    data.push_back(0x00);
    data.insert(data.end(), identity.serial.begin(), identity.serial.end());
    AppendWord16HighFirst(data, identity.firmwareVersion);
    AppendWord16HighFirst(data, identity.secondVersion);
    AppendWord16HighFirst(data, identity.revision);
    return FrameDeviceMessage(ReplyCommand, data);
}

Message BuildStatusReply(std::uint32_t instrumentId, bool writeHeld)
{
    DataBytes data = ReplyHead(instrumentId, RequestCommand, StatusParameter);
    // The byte is 0x51 while the button is held and 0x11 when it is not.
    const unsigned char buttons = StatusOtherBits | (writeHeld ? WriteHeldBit : 0x00);
    data.insert(data.end(), {0x00, 0x00, buttons, 0x00});
    return FrameDeviceMessage(ReplyCommand, data);
}

} // namespace korvane
