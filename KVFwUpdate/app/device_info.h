#pragma once
// What the instrument's identity reply tells about it, and the texts the dialog shows of it.

#include <cstdint>
#include <string>
#include <vector>

struct DeviceInfo {
    std::uint16_t firmwareVersion = 0; // major in the high byte, minor in the low byte
    std::uint16_t revision = 0;        // hardware revision, high byte then low byte
    std::vector<unsigned char> serial; // the 12 serial-number bytes; empty until the first reply
    std::uint32_t instrumentId = 0;    // addresses every later status and dump request

    std::string FirmwareText() const;
    std::string RevisionText() const;
    // Pairs of bytes as upper-case hex groups joined by "-": 0001-0203-...
    std::string SerialText() const;
};

// "major.minor" from the high and the low byte, without padding: 0x020A gives 2.10.
std::string FormatVersion(std::uint16_t word);
