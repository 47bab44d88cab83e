#pragma once
// The instrument's side of its system-exclusive wire format: framing, the 2-in-3 packing of data
// bytes and the little-endian words inside the data. Written apart from the updater's protocol code,
// so that the model checks that code instead of repeating it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvane {

// One whole MIDI message as it travels on the wire.
using Message = std::vector<unsigned char>;
// Messages in order; the same type as the updater's SysExMessageList.
using MessageList = std::vector<Message>;
// Data bytes before packing or after unpacking.
using DataBytes = std::vector<unsigned char>;

constexpr unsigned char SysExStart = 0xF0;
constexpr unsigned char SysExEnd = 0xF7;
constexpr unsigned char TimingClock = 0xF8;
constexpr unsigned char MidiStop = 0xFC;

// Command bytes after the five header bytes.
constexpr unsigned char IdentifyCommand = 0x10;
constexpr unsigned char ReplyCommand = 0x11;
constexpr unsigned char RequestCommand = 0x13;
constexpr unsigned char DumpBlockCommand = 0x14;

// Header (5 bytes) and command byte before the packed data; F7 after it.
constexpr std::size_t FrameOverhead = 7;

// A device message taken apart.
struct DeviceMessage {
    unsigned char command = 0;
    DataBytes data;
};

// Header, command, the packed data, F7. The data must hold an even number of bytes.
Message FrameDeviceMessage(unsigned char command, const DataBytes& data);

// The strict inverse of FrameDeviceMessage: the header, whole groups of three, every wire byte inside
// the range packing produces, F7 as the last byte. Anything else is no device message of ours.
std::optional<DeviceMessage> ParseDeviceMessage(const Message& message);

void AppendWord32(DataBytes& data, std::uint32_t value);
std::uint32_t ReadWord32(const DataBytes& data, std::size_t offset);
// Version and revision words travel high byte first.
void AppendWord16HighFirst(DataBytes& data, std::uint16_t value);
std::uint16_t ReadWord16HighFirst(const DataBytes& data, std::size_t offset);

} // namespace korvane
