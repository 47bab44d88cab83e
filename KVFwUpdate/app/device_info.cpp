/*
 * Turns the identity values of an instrument into display text, with one formatter serving both
 * version words and a hex grouping for the serial.
 */
#include "app/device_info.h"

#include <cstdio>

std::string FormatVersion(std::uint16_t word)
{
    // The longest result, 255.255, takes seven characters plus the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "%u.%u", static_cast<unsigned>(word >> 8), static_cast<unsigned>(word & 0xFF));
    return text;
}

std::string DeviceInfo::FirmwareText() const { return FormatVersion(firmwareVersion); }

std::string DeviceInfo::RevisionText() const { return FormatVersion(revision); }

std::string DeviceInfo::SerialText() const
{
    std::string text;
    for (std::size_t i = 0; i < serial.size(); ++i) {
        if (i % 2 == 0 && i != 0)
            text += '-';
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(serial[i]));
        text += digits;
    }
    return text;
}
