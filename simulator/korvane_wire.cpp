/*
 * Converts between data bytes and framed wire messages, and reads and writes the words inside the
 * data. Packing turns two 8-bit bytes into three that stay below 0x80, because a set top bit would
 * mark a MIDI status byte in the middle of the message. Parsing refuses whatever framing could not
 * have produced, so a parsed message frames back to the same bytes.
 */
#include "simulator/korvane_wire.h"

#include <array>
#include <stdexcept>

namespace korvane {

namespace {

constexpr std::array<unsigned char, 5> Header = {SysExStart, 0x00, 0x03, 0x4E, 0x01};

} // namespace

Message FrameDeviceMessage(unsigned char command, const DataBytes& data)
{
    // Packing reads the bytes in pairs, so an odd count would read past the end at the last one.
    if (data.size() % 2 != 0)
        throw std::invalid_argument("FrameDeviceMessage: odd number of data bytes");
    Message message(Header.begin(), Header.end());
    message.push_back(command);
    for (std::size_t i = 0; i < data.size(); i += 2) {
        const unsigned char first = data[i];
        const unsigned char second = data[i + 1];
        message.push_back(first & 0x3F);
        message.push_back(second & 0x3F);
        // The third byte gathers the top two bits of both. For 0xC5 and 0x7E the group is 0x05,
        // 0x3E and 3 | (1 << 2) = 0x07.
        message.push_back(static_cast<unsigned char>((first >> 6) | ((second >> 6) << 2)));
    }
    message.push_back(SysExEnd);
    return message;
}

std::optional<DeviceMessage> ParseDeviceMessage(const Message& message)
{
    // The minimum length also covers back() and the header comparison, which would otherwise read
    // outside a short or empty message.
    if (message.size() < FrameOverhead || message.back() != SysExEnd)
        return std::nullopt;
    for (std::size_t i = 0; i < Header.size(); ++i) {
        if (message[i] != Header[i])
            return std::nullopt;
    }
    const std::size_t packedLength = message.size() - FrameOverhead;
    if (packedLength % 3 != 0)
        return std::nullopt;

    DeviceMessage parsed;
    parsed.command = message[Header.size()];
    const std::size_t packedStart = Header.size() + 1;
    for (std::size_t i = packedStart; i < packedStart + packedLength; i += 3) {
        const unsigned char low0 = message[i];
        const unsigned char low1 = message[i + 1];
        const unsigned char high = message[i + 2];
        // Wider values would carry bits that the unpacking below drops or mixes into the wrong
        // place.
        if (low0 > 0x3F || low1 > 0x3F || high > 0x0F)
            return std::nullopt;
        // The group 0x05, 0x3E, 0x07 gives back 0x05 | 0xC0 = 0xC5 and 0x3E | 0x40 = 0x7E.
        parsed.data.push_back(static_cast<unsigned char>(low0 | ((high & 0x03) << 6)));
        parsed.data.push_back(static_cast<unsigned char>(low1 | ((high & 0x0C) << 4)));
    }
    return parsed;
}

void AppendWord32(DataBytes& data, std::uint32_t value)
{
    // Low byte first: 0x0A0B0C0D is appended as 0D 0C 0B 0A.
    for (int shift = 0; shift < 32; shift += 8)
        data.push_back(static_cast<unsigned char>(value >> shift));
}

std::uint32_t ReadWord32(const DataBytes& data, std::size_t offset)
{
    // Starts at the highest byte, which is the last one. at() throws std::out_of_range when fewer
    // than four bytes follow the offset.
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | data.at(offset + static_cast<std::size_t>(i));
    return value;
}

void AppendWord16HighFirst(DataBytes& data, std::uint16_t value)
{
    data.push_back(static_cast<unsigned char>(value >> 8));
    data.push_back(static_cast<unsigned char>(value));
}

std::uint16_t ReadWord16HighFirst(const DataBytes& data, std::size_t offset)
{
    return static_cast<std::uint16_t>((data.at(offset) << 8) | data.at(offset + 1));
}

} // namespace korvane
