#pragma once
// Firmware images as the simulated instrument takes them in boot mode.
//
// Each message of an image is a device message with the command FirmwareCommand whose data holds
// the message's index (16 bits, low byte first), the image's message count (16 bits, low byte
// first), the firmware version word (high byte first, as the identity reply carries it) and then
// FirmwareChunkSize bytes of image content. The instrument takes the version only from an image
// that came whole: messages 0 to count - 1 in order, each naming the same count and version, and
// nothing else in between.

#include "simulator/korvane_wire.h"

#include <cstdint>
#include <optional>

namespace korvane {

constexpr unsigned char FirmwareCommand = 0x15;
constexpr std::size_t FirmwareChunkSize = 64;

// A test image of messageCount messages (at most 65535) for the version; its content differs from
// message to message, so a message sent twice or out of order shows.
MessageList BuildFirmwareImage(std::size_t messageCount, std::uint16_t version);

// The version an image installs, from every system-exclusive message received in boot mode;
// nothing when they are no whole image.
std::optional<std::uint16_t> InstalledFirmwareVersion(const MessageList& received);

} // namespace korvane
