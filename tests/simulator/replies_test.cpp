/*
 * Checks the instrument's replies as the tool would read them: first the layout of the identity
 * and status replies, then the requests and states that must draw none. The usual path is to
 * switch on, send a request, wait on the recorder and unpack the reply with ToolPayload. Silence
 * is shown by sending one more identity request and checking that nothing new came before its
 * reply.
 */
#include "instrument_fixture.h"

namespace simtest {
namespace {

using Replies = InstrumentTest;

TEST_F(Replies, IdentityReplyReadsAsTheToolReadsItsWorkedExample)
{
    instrument.PowerOn();
    instrument.Receive(IdentityRequest);
    ASSERT_TRUE(recorder.WaitForSysExCount(1));

    const Message reply = recorder.SysEx().front();
    const std::vector<unsigned char> expectedPayload = {
        0x0D, 0x0C, 0x0B, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x00, // id, second id, kind, param
        0x00, 0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x8B, // valid, unused, serial
        0x9C, 0xAD, 0xBE, 0xCF, 0x01, 0x07, 0x00, 0x00, 0x01, 0x02, // firmware, second version, revision
    };
    EXPECT_EQ(std::vector<unsigned char>(reply.begin(), reply.begin() + 6),
              (std::vector<unsigned char>{0xF0, 0x00, 0x03, 0x4E, 0x01, 0x11}));
    EXPECT_EQ(reply.back(), 0xF7);
    // 30 payload bytes make 15 groups of three, so 45 wire bytes, plus 7 for header, command and
    // F7.
    EXPECT_EQ(reply.size(), 52u);
    EXPECT_EQ(ToolPayload(reply), expectedPayload);
}

TEST_F(Replies, IdentityReplyCarriesEveryFieldThatIsSet)
{
    korvane::Identity identity;
    identity.instrumentId = 0x89ABCDEF;
    identity.serial = {0xC0, 0x01, 0x82, 0x03, 0x44, 0x05, 0xF6, 0x07, 0x08, 0x99, 0x3A, 0xFB};
    identity.firmwareVersion = 0x0203;
    identity.secondVersion = 0x0405;
    identity.revision = 0xA0B1;
    instrument.SetIdentity(identity);
    instrument.PowerOn();
    instrument.Receive(IdentityRequest);
    ASSERT_TRUE(recorder.WaitForSysExCount(1));

    const auto payload = ToolPayload(recorder.SysEx().front());
    ASSERT_EQ(payload.size(), 30u);
    // Low byte first. The top byte is widened before the shift because 0x89 << 24 does not fit the
    // int it would otherwise be promoted to.
    const auto word32 = [&](std::size_t at) {
        return payload[at] | payload[at + 1] << 8 | payload[at + 2] << 16 | std::uint32_t{payload[at + 3]} << 24;
    };
    // High byte first, with offsets counted from the end of the 10-byte head: 14 reads payload
    // bytes 24 and 25, just after the serial.
    const auto word16 = [&](std::size_t at) { return payload[10 + at] << 8 | payload[10 + at + 1]; };
    EXPECT_EQ(word32(0), 0x89ABCDEFu);
    EXPECT_EQ(word32(4), 0xFFFFFFFFu);
    EXPECT_EQ(std::vector<unsigned char>(payload.begin() + 12, payload.begin() + 24),
              std::vector<unsigned char>(identity.serial.begin(), identity.serial.end()));
    EXPECT_EQ(word16(14), 0x0203);
    EXPECT_EQ(word16(16), 0x0405);
    EXPECT_EQ(word16(18), 0xA0B1);
}

TEST_F(Replies, StatusByteTwoCarriesTheWriteButtonWhileItIsHeld)
{
    korvane::Identity identity;
    identity.instrumentId = AddressedId;
    instrument.SetIdentity(identity);
    instrument.PowerOn();

    // Each call draws one more reply, so replyNumber must go up by one per call to pick the fresh
    // one. GoogleTest's fatal ASSERT macros cannot be used in a lambda that returns a value, hence
    // EXPECT.
    const auto statusByte2 = [&](std::size_t replyNumber) {
        instrument.Receive(StatusRequestForAddressedId);
        EXPECT_TRUE(recorder.WaitForSysExCount(replyNumber));
        const auto payload = ToolPayload(recorder.SysEx().at(replyNumber - 1));
        EXPECT_EQ(payload.at(8), 0x13);  // kind: the request answered
        EXPECT_EQ(payload.at(9), 0x40);  // param: status
        return payload.at(10 + 2);
    };
    EXPECT_FALSE(statusByte2(1) & 0x40);
    instrument.PressWrite();
    EXPECT_TRUE(statusByte2(2) & 0x40);
    instrument.ReleaseWrite();
    EXPECT_FALSE(statusByte2(3) & 0x40);
}

// Messages the instrument must leave unanswered while it runs and answers the identity request.
TEST_F(Replies, RequestsThatAreNotForItOrMalformedGoUnanswered)
{
    korvane::Identity identity;
    identity.instrumentId = AddressedId;
    instrument.SetIdentity(identity);
    instrument.PowerOn();

    Message otherMaker = IdentityRequest;
    otherMaker[3] = 0x4F;
    Message statusForOtherId = StatusRequestForAddressedId;
    // The id's low byte 0x78 travels as 0x38 with its top bits in the group's third byte, so 0x39
    // makes the id 0x12345679.
    statusForOtherId[12] = 0x39;
    Message dumpForOtherId = DumpRequestForAddressedId;
    dumpForOtherId[16] = 0x13;
    Message unknownParameter = StatusRequestForAddressedId;
    unknownParameter[20] = 0x02; // parameter 0x80
    Message identityWithoutBroadcast = IdentityRequest;
    // Turns the first broadcast byte from 0xFF into 0xFE.
    identityWithoutBroadcast[6] = 0x3E;
    Message badPacking = IdentityRequest;
    badPacking[14] = 0x40; // bit 6 set in a packed byte
    Message shortGroup = IdentityRequest;
    // Leaves 8 packed bytes, which is no whole number of groups of three.
    shortGroup.erase(shortGroup.begin() + 14);

    for (const Message& request :
         {otherMaker, statusForOtherId, dumpForOtherId, unknownParameter, identityWithoutBroadcast, badPacking, shortGroup})
        instrument.Receive(request);
    EXPECT_TRUE(SysExBeforeIdentityReply().empty());
}

// States in which nothing answers: after the condition ends, the instrument answers again.
TEST_F(Replies, NothingAnswersWhileSwitchedOffSilentOrInBootMode)
{
    struct Case {
        const char* name;
        std::function<void()> enter;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"switched off", [&] { instrument.PowerOff(); }, [&] { instrument.PowerOn(); }},
        {"silent", [&] { instrument.SetSilent(true); }, [&] { instrument.SetSilent(false); }},
        {"boot mode",
         [&] {
             // Boot mode needs [ Write ] to be held already when the power comes on, so the press
             // has to stand between the two power calls.
             instrument.PowerOff();
             instrument.PressWrite();
             instrument.PowerOn();
         },
         [&] { instrument.ReleaseWrite(); }},
    };
    instrument.PowerOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.enter();
        // The recorder keeps the replies of earlier cases, so the count is taken anew: 0, 1 and 2
        // for the three cases.
        const std::size_t before = recorder.SysEx().size();
        instrument.Receive(IdentityRequest);
        // A pass uses up the whole wait, so a longer time-out would slow every case.
        EXPECT_FALSE(recorder.WaitForSysExCount(before + 1, 300ms));
        c.leave();
        // Also catches a reply that was held back and sent once the condition ended.
        EXPECT_EQ(SysExBeforeIdentityReply().size(), before);
    }
}

} // namespace
} // namespace simtest
