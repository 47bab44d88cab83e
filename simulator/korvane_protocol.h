#pragma once
// What the instrument understands and says: the three requests it answers and its two replies.

#include "simulator/korvane_wire.h"

#include <array>
#include <cstdint>

namespace korvane {

// What the identity reply tells about the instrument. The defaults are fixed; tests may rely on them.
struct Identity {
    std::uint32_t instrumentId = 0x0A0B0C0D;
    std::array<unsigned char, 12> serial = {0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x8B, 0x9C, 0xAD, 0xBE, 0xCF};
    std::uint16_t firmwareVersion = 0x0107;
    std::uint16_t secondVersion = 0x0000;
    std::uint16_t revision = 0x0102;
};

enum class Request { None, Identity, Status, Dump };

// Which request a received device message is for the instrument with this id. Only the exact layouts
// count (broadcast word, id, parameter, zero fillers), so a malformed request from the tool goes
// unanswered and shows in the test.
Request ClassifyRequest(const DeviceMessage& message, std::uint32_t instrumentId);

Message BuildIdentityReply(const Identity& identity);
// The status data's byte 2 carries bit 0x40 while [ Write ] is held.
Message BuildStatusReply(std::uint32_t instrumentId, bool writeHeld);

} // namespace korvane
