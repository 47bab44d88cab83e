/*
 * Drives the simulated instrument directly, by its power switch, its [ Write ] button and messages
 * passed to Receive, to pin down its boot mode. [ Write ] held at power-on enters that mode, in
 * which the instrument collects what it receives and sends nothing. Releasing the button restarts
 * it, and the collected messages change its version only if they form one whole image in order.
 * Switching off instead drops them without effect. The last test checks the image builder that the
 * others rely on.
 */
#include "instrument_fixture.h"

#include "app/sysex_message.h"

#include <type_traits>

namespace simtest {
namespace {

using BootMode = InstrumentTest;

static_assert(std::is_same_v<korvane::MessageList, SysExMessageList>, "an image must be a list the tool can send");

// Read from the default identity, so the tests follow a change of that default; it has to differ
// from the versions sent below.
constexpr std::uint16_t OldVersion = korvane::Identity{}.firmwareVersion;
constexpr std::uint16_t NewVersion = 0x0203;

// The version is stored high byte first: 0x02 and 0x03 give 0x0203. at() throws on a payload that
// is too short instead of reading past its end.
std::uint16_t FirmwareVersionOf(const Message& identityReply)
{
    const auto payload = ToolPayload(identityReply);
    return static_cast<std::uint16_t>(payload.at(10 + 14) << 8 | payload.at(10 + 15));
}

TEST_F(BootMode, TakesTheFirmwareWithoutAClockAndRestartsWithItsVersion)
{
    const MessageList image = korvane::BuildFirmwareImage(5, NewVersion);
    instrument.PressWrite();
    instrument.PowerOn();
    ASSERT_TRUE(instrument.InBootMode());
    for (const Message& message : image)
        instrument.Receive(message);
    // 600 ms would hold two clock periods of a running instrument, so silence for that long is no
    // accident of timing.
    EXPECT_FALSE(recorder.WaitForClockCount(1, 600ms)) << "a clock in boot mode";
    EXPECT_TRUE(recorder.SysEx().empty());
    EXPECT_EQ(instrument.FirmwareReceived(), image);

    // Taken before the release, because the restart happens within that call and the first clock
    // is timed from it.
    const auto released = SteadyClock::now();
    instrument.ReleaseWrite();
    EXPECT_FALSE(instrument.InBootMode());
    ASSERT_TRUE(recorder.WaitForClockCount(1));
    EXPECT_GE(recorder.ClockTimes().front() - released, 249ms) << "the first clock comes one period after the restart";
    instrument.Receive(IdentityRequest);
    ASSERT_TRUE(recorder.WaitForSysExCount(1));
    EXPECT_EQ(FirmwareVersionOf(recorder.SysEx().front()), NewVersion);
}

TEST_F(BootMode, OnlyAWholeImageInOrderChangesTheVersion)
{
    const MessageList image = korvane::BuildFirmwareImage(5, NewVersion);
    const auto without = [&](std::size_t index) {
        MessageList sent = image;
        sent.erase(sent.begin() + static_cast<std::ptrdiff_t>(index));
        return sent;
    };
    MessageList swapped = image;
    std::swap(swapped[1], swapped[2]);
    MessageList repeated = image;
    // The message order becomes 0, 1, 2, 2, 3, 4: nothing is left out, but there is one too many.
    repeated.insert(repeated.begin() + 3, image[2]);
    MessageList withARequest = image;
    withARequest.insert(withARequest.begin() + 2, IdentityRequest);
    MessageList mixedVersions = image;
    // Index 4 and count 5 still fit the rest of the image; only the version and what depends on it
    // differ.
    mixedVersions[4] = korvane::BuildFirmwareImage(5, 0x0300)[4];

    struct Case {
        const char* name;
        MessageList sent;
        std::uint16_t version;
    };
    const Case cases[] = {
        {"whole", image, NewVersion},
        {"a one-message image", korvane::BuildFirmwareImage(1, 0x0901), 0x0901},
        {"first missing", without(0), OldVersion},
        {"last missing", without(4), OldVersion},
        {"two swapped", swapped, OldVersion},
        {"one repeated", repeated, OldVersion},
        {"another message inside", withARequest, OldVersion},
        {"another version inside", mixedVersions, OldVersion},
        {"nothing", {}, OldVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that succeeds changes the version, so each one starts again from the default
        // identity.
        instrument.SetIdentity(korvane::Identity{});
        instrument.PowerOff();
        instrument.PressWrite();
        instrument.PowerOn();
        for (const Message& message : c.sent)
            instrument.Receive(message);
        instrument.ReleaseWrite();
        // Holds for the empty case as well, so messages collected in an earlier case do not carry
        // over into the next boot.
        EXPECT_EQ(instrument.FirmwareReceived(), c.sent);
        EXPECT_EQ(instrument.GetIdentity().firmwareVersion, c.version);
    }
}

TEST_F(BootMode, OnlyWriteHeldAtPowerOnEntersItAndPowerOffLeavesIt)
{
    instrument.PowerOn();
    instrument.PressWrite();
    EXPECT_FALSE(instrument.InBootMode()) << "pressed after switching on";
    // [ Write ] is still down from above, so this time it is held at the moment of switching on.
    instrument.PowerOff();
    instrument.PowerOn();
    EXPECT_TRUE(instrument.InBootMode());
    // This single message is a whole image and would change the version on release; the power-off
    // before the release is what prevents it.
    instrument.Receive(korvane::BuildFirmwareImage(1, NewVersion).front());
    instrument.PowerOff();
    EXPECT_FALSE(instrument.InBootMode());
    instrument.ReleaseWrite();
    instrument.PowerOn();
    EXPECT_FALSE(instrument.InBootMode());
    EXPECT_EQ(instrument.GetIdentity().firmwareVersion, OldVersion) << "switched off before the restart";
}

TEST(FirmwareImage, MessagesCarryIndexCountVersionAndDistinctContent)
{
    const MessageList image = korvane::BuildFirmwareImage(3, 0x1234);
    ASSERT_EQ(image.size(), 3u);
    for (std::size_t i = 0; i < image.size(); ++i) {
        SCOPED_TRACE(i);
        const auto payload = ToolPayload(image[i]);
        EXPECT_EQ(std::vector<unsigned char>(image[i].begin(), image[i].begin() + 6),
                  (std::vector<unsigned char>{0xF0, 0x00, 0x03, 0x4E, 0x01, 0x15}));
        ASSERT_EQ(payload.size(), 6 + korvane::FirmwareChunkSize);
        // Index and count come low byte first, the version below high byte first.
        EXPECT_EQ(payload[0] | payload[1] << 8, static_cast<int>(i));
        EXPECT_EQ(payload[2] | payload[3] << 8, 3);
        EXPECT_EQ(payload[4] << 8 | payload[5], 0x1234);
        // Data bytes of a system-exclusive message have the top bit clear; only the start and end
        // bytes may have it set.
        for (unsigned char byte : image[i])
            EXPECT_TRUE(byte < 0x80 || byte == 0xF0 || byte == 0xF7);
    }
    // Skips the 6 header bytes and the 9 wire bytes that carry the first 6 payload bytes, since
    // every 2 payload bytes take 3 on the wire. The index alone therefore cannot make the messages
    // differ.
    EXPECT_NE(std::vector<unsigned char>(image[0].begin() + 15, image[0].end()),
              std::vector<unsigned char>(image[1].begin() + 15, image[1].end()));
    EXPECT_TRUE(korvane::BuildFirmwareImage(0, 0x1234).empty());
}

} // namespace
} // namespace simtest
