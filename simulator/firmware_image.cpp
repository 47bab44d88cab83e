/*
 * Builds numbered firmware images and decides whether a series of received messages is one whole
 * image. Both directions share one layout: six head bytes (index, count, version), then the
 * content, all framed by the wire code. The check reads the head alone and never compares the
 * content, so a change to the head must be made in the builder and the parser together.
 */
#include "simulator/firmware_image.h"

#include <stdexcept>

namespace korvane {

namespace {

// The count travels in 16 bits; a larger one would be cut short and no longer match the number of
// messages.
constexpr std::size_t MaximumMessageCount = 0xFFFF;

struct FirmwareMessage {
    std::uint16_t index = 0;
    std::uint16_t count = 0;
    std::uint16_t version = 0;
};

void AppendWord16LowFirst(DataBytes& data, std::uint16_t value)
{
    data.push_back(static_cast<unsigned char>(value));
    data.push_back(static_cast<unsigned char>(value >> 8));
}

std::optional<FirmwareMessage> ParseFirmwareMessage(const Message& message)
{
    const auto parsed = ParseDeviceMessage(message);
    // The exact size, 70 bytes, is checked before the head is read by index, so the reads below
    // stay inside the data.
    if (!parsed || parsed->command != FirmwareCommand || parsed->data.size() != 6 + FirmwareChunkSize)
        return std::nullopt;
    const DataBytes& data = parsed->data;
    FirmwareMessage firmware;
    // Bytes 0x02 0x01 give index 0x0102, which is 258.
    firmware.index = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    firmware.count = static_cast<std::uint16_t>(data[2] | (data[3] << 8));
    firmware.version = ReadWord16HighFirst(data, 4);
    return firmware;
}

} // namespace

MessageList BuildFirmwareImage(std::size_t messageCount, std::uint16_t version)
{
    if (messageCount > MaximumMessageCount)
        throw std::invalid_argument("BuildFirmwareImage: more messages than an image can number");
    MessageList image;
    for (std::size_t index = 0; index < messageCount; ++index) {
        DataBytes data;
        AppendWord16LowFirst(data, static_cast<std::uint16_t>(index));
        AppendWord16LowFirst(data, static_cast<std::uint16_t>(messageCount));
        AppendWord16HighFirst(data, version);
        // The cast keeps the low 8 bits. From one message to the next each content byte moves by
        // 131, so neighbours never look alike.
        for (std::size_t i = 0; i < FirmwareChunkSize; ++i)
            data.push_back(static_cast<unsigned char>(index * 131 + i * 7 + version));
        image.push_back(FrameDeviceMessage(FirmwareCommand, data));
    }
    return image;
}

std::optional<std::uint16_t> InstalledFirmwareVersion(const MessageList& received)
{
    if (received.empty())
        return std::nullopt;
    std::optional<std::uint16_t> version;
    for (std::size_t position = 0; position < received.size(); ++position) {
        const auto firmware = ParseFirmwareMessage(received[position]);
        // Comparing the index with the position catches a lost, repeated or swapped message, and
        // comparing the count with the list size catches a missing tail. One foreign message among
        // them also makes the image invalid.
        if (!firmware || firmware->index != position || firmware->count != received.size() ||
            (version && *version != firmware->version))
            return std::nullopt;
        version = firmware->version;
    }
    return version;
}

} // namespace korvane
