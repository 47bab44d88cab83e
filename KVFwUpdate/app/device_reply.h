#pragma once
// The unpacked payload of the instrument's CmdReply message.

#include <cstdint>
#include <vector>

struct DeviceReply {
    std::uint32_t instrumentId = 0; // the answering instrument
    std::uint32_t secondId = 0;     // FFFFFFFF in an identity reply
    unsigned char kind = 0;         // the command answered: CmdIdentify or CmdRequest
    unsigned char param = 0;        // 0 for identity, ParamStatus for status
    std::vector<unsigned char> data;
};
