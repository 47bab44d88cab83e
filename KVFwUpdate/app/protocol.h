#pragma once
// The Korvane's system-exclusive protocol: framing, the 2-in-3 payload packing, and the requests.
// Every message is DeviceSysExHeader, a command byte, a packed payload and F7. Stateless; any thread.

#include "app/sysex_message.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// F0, the manufacturer id 00 03 4E, then 01: the opening of every message to and from the instrument.
inline constexpr std::array<unsigned char, 5> DeviceSysExHeader{0xF0, 0x00, 0x03, 0x4E, 0x01};
inline constexpr unsigned char SysExEnd = 0xF7;
// Where the command byte and the packed payload begin in a device message.
inline constexpr std::size_t DeviceCommandOffset = 5;
inline constexpr std::size_t DevicePayloadOffset = 6;
// The shortest message that can carry a command byte and one packed group's worth of bytes.
inline constexpr std::size_t ShortestDeviceMessage = 7;

inline constexpr unsigned char CmdIdentify = 0x10;
inline constexpr unsigned char CmdReply = 0x11;
inline constexpr unsigned char CmdRequest = 0x13;
inline constexpr unsigned char CmdDumpBlock = 0x14;

inline constexpr unsigned char ParamDump = 0x01;
inline constexpr unsigned char ParamStatus = 0x40;

// Unpacked payload bytes of a message.
using SysExData = std::vector<unsigned char>;

// Two data bytes to three wire bytes each (low six bits of each, then their top two bits).
// The data holds an even number of bytes.
SysExData PackSysExData(const SysExData& data);

// The data of count / 3 groups read from wire; a count below 3 reads nothing.
SysExData UnpackSysExData(std::uint8_t count, const unsigned char* wire);

// True when the message opens with DeviceSysExHeader.
bool IsDeviceSysEx(const SysExMessage& message);

SysExMessage BuildIdentityRequest();
SysExMessage BuildDumpRequest(std::uint32_t instrumentId);
// The status request for one instrument; the dialog's BuildStatusRequest supplies the id it learned.
SysExMessage BuildStatusRequestFor(std::uint32_t instrumentId);
