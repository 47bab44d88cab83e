#pragma once
// The instrument's CmdReply message as the updater reads it: its unpacked payload split into a
// DeviceReply, and what an identity reply and a status reply tell. Stateless; any thread. What does
// not fit decodes as nothing.

#include "app/protocol.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

struct DeviceReply {
    std::uint32_t instrumentId = 0; // the answering instrument
    std::uint32_t secondId = 0;     // FFFFFFFF in an identity reply
    unsigned char kind = 0;         // the command answered: CmdIdentify or CmdRequest
    unsigned char param = 0;        // 0 for identity, ParamStatus for status
    std::vector<unsigned char> data;
};

inline constexpr std::size_t SerialSize = 12;

// What an identity reply carries for the device information.
struct IdentityReply {
    std::uint32_t instrumentId = 0;
    unsigned char firstDataByte = 0; // the reply is taken only when it is 0
    std::uint16_t firmwareVersion = 0;
    std::uint16_t revision = 0;
    std::array<unsigned char, SerialSize> serial{};
};

// The reply of a device message's command byte and unpacked payload: instrumentId and secondId
// little-endian at 0 and 4, kind at 8, param at 9, data from 10 on. Nothing for another command or
// a payload of fewer than 10 bytes.
std::optional<DeviceReply> DecodeDeviceReply(unsigned char command, const SysExData& payload);

// Kind CmdIdentify, secondId AnyInstrument, param 0 and at least 20 data bytes: the serial from data
// byte 2, the firmware version at 14 and the revision at 18, both high byte first. Nothing for any
// other reply.
std::optional<IdentityReply> DecodeIdentityReply(const DeviceReply& reply);

// Kind CmdRequest with param ParamStatus, any data: the instrument's status.
bool IsStatusReply(const DeviceReply& reply);
