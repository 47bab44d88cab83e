// The decoding of what the instrument sends, as pure functions over byte strings: replies into
// DeviceReply, identity and status replies, and which part of a dump a dump message is.
#include "app/device_reply.h"
#include "app/dump_message.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Bytes = std::vector<unsigned char>;

// The worked example of an identity reply: instrument id 0A0B0C0D, second id FFFFFFFF, kind 10,
// param 00, then 20 data bytes (first byte 0, serial 1A..CF, firmware 0107, second word 0000,
// revision 0102).
const Bytes IdentityPayload{0x0D, 0x0C, 0x0B, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0x10, 0x00, 0x00, 0x00, 0x1A, 0x2B, 0x3C,
                            0x4D, 0x5E, 0x6F, 0x7A, 0x8B, 0x9C, 0xAD, 0xBE, 0xCF, 0x01, 0x07, 0x00, 0x00, 0x01, 0x02};

// Overwrites bytes from offset on and lengthens the string where the replacement runs past its
// end; a gap would be filled with zeros. The parameter is a copy, so IdentityPayload stays
// unchanged. At offset 30, two bytes extend the 30-byte example to 32, which makes 22 data bytes.
Bytes With(Bytes bytes, std::size_t offset, Bytes replacement)
{
    bytes.resize(std::max(bytes.size(), offset + replacement.size()));
    std::copy(replacement.begin(), replacement.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

// Cuts the copy to size, or pads it with zeros if size is larger. The cases below use it for
// cutting.
Bytes Resized(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// The fixed part is 10 bytes: two ids of 4 bytes, then kind and param. Whatever follows is data
// and may be empty, whereas 9 bytes lack the param and are refused. A complete payload under
// another command is refused as well.
TEST(DeviceReplies, SplitTheReplyPayloadIntoItsFields)
{
    struct Case {
        const char* name;
        unsigned char command;
        Bytes payload;
        bool decodes;
        Bytes data; // when it decodes
    };
    const Case cases[] = {
        {"the worked example", CmdReply, IdentityPayload, true, Bytes(IdentityPayload.begin() + 10, IdentityPayload.end())},
        {"10 payload bytes, no data", CmdReply, Resized(IdentityPayload, 10), true, {}},
        {"8 payload bytes", CmdReply, Resized(IdentityPayload, 8), false, {}},
        {"9 payload bytes", CmdReply, Resized(IdentityPayload, 9), false, {}},
        {"a dump message's command", CmdDumpBlock, IdentityPayload, false, {}},
        {"an identity request's command", CmdIdentify, IdentityPayload, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DeviceReply> reply = DecodeDeviceReply(c.command, c.payload);
        // Has to be an ASSERT: going on after a mismatch would compare the fields of a reply that
        // was not expected to exist.
        ASSERT_EQ(reply.has_value(), c.decodes);
        if (!reply)
            continue;
        // Ids are stored lowest byte first: 0D 0C 0B 0A reads as 0x0A0B0C0D.
        EXPECT_EQ(reply->instrumentId, 0x0A0B0C0Du);
        EXPECT_EQ(reply->secondId, 0xFFFFFFFFu);
        EXPECT_EQ(reply->kind, CmdIdentify);
        EXPECT_EQ(reply->param, 0x00);
        EXPECT_EQ(reply->data, c.data);
    }
}

// Byte order differs within one reply: the ids are stored lowest byte first, but the version words
// highest first, so 01 07 at payload offset 24 is 0x0107 and 01 02 at offset 28 is 0x0102. The
// serial is the 12 bytes from offset 12. Twenty data bytes are a minimum, since 22 are accepted
// and 19 are not.
TEST(DeviceReplies, AnIdentityReplyNeedsItsKindSecondIdParamAndTwentyDataBytes)
{
    const IdentityReply expected{0x0A0B0C0D, 0x00, 0x0107, 0x0102,
                                 {0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x8B, 0x9C, 0xAD, 0xBE, 0xCF}};
    struct Case {
        const char* name;
        Bytes payload;
        bool decodes;
        // Differs from 0 in one case: the decoder passes this byte on instead of judging it, so a
        // reply with 1 there still decodes.
        unsigned char firstDataByte = 0x00;
    };
    const Case cases[] = {
        {"the worked example", IdentityPayload, true},
        {"22 data bytes", With(IdentityPayload, 30, {0x55, 0x66}), true},
        {"another data byte 1", With(IdentityPayload, 11, {0x42}), true},
        {"another second version word", With(IdentityPayload, 26, {0x09, 0x09}), true},
        {"first data byte 1: decoded, refused by the dialog", With(IdentityPayload, 10, {0x01}), true, 0x01},
        {"19 data bytes", Resized(IdentityPayload, 29), false},
        {"18 data bytes", Resized(IdentityPayload, 28), false},
        {"param 1", With(IdentityPayload, 9, {0x01}), false},
        {"second id 0", With(IdentityPayload, 4, {0x00, 0x00, 0x00, 0x00}), false},
        {"second id FFFFFFFE", With(IdentityPayload, 4, {0xFE}), false},
        {"a status reply's kind", With(IdentityPayload, 8, {CmdRequest}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DeviceReply> reply = DecodeDeviceReply(CmdReply, c.payload);
        // Every payload here has at least the 10 fixed bytes, so the general decoding must succeed
        // and a refusal can come from the identity decoding alone.
        ASSERT_TRUE(reply);
        const std::optional<IdentityReply> identity = DecodeIdentityReply(*reply);
        ASSERT_EQ(identity.has_value(), c.decodes);
        // Holds even for the case with a status reply's kind, because its param is still 0; kind
        // and param must both match.
        EXPECT_FALSE(IsStatusReply(*reply));
        if (!identity)
            continue;
        EXPECT_EQ(identity->instrumentId, expected.instrumentId);
        EXPECT_EQ(identity->firstDataByte, c.firstDataByte);
        EXPECT_EQ(identity->firmwareVersion, expected.firmwareVersion);
        EXPECT_EQ(identity->revision, expected.revision);
        EXPECT_EQ(identity->serial, expected.serial);
    }
}

// Kind 0x13 and param 0x40 decide together. The ids may be anything and data may be missing: the
// second case is just the 10 fixed bytes.
TEST(DeviceReplies, AStatusReplyIsKindRequestWithParamStatusWhateverItsIdsAndData)
{
    struct Case {
        const char* name;
        Bytes payload;
        bool status;
    };
    const Case cases[] = {
        {"[ Write ] held", {0, 0, 0, 0, 0, 0, 0, 0, 0x13, 0x40, 0x00, 0x00, 0x40, 0x00}, true},
        {"no data", {0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFF, 0x13, 0x40}, true},
        {"param 1", {0, 0, 0, 0, 0, 0, 0, 0, 0x13, 0x01, 0x00, 0x00, 0x40, 0x00}, false},
        {"identity kind with param 40", {0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x40, 0x00, 0x00, 0x40, 0x00}, false},
        {"another kind", {0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x40}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DeviceReply> reply = DecodeDeviceReply(CmdReply, c.payload);
        ASSERT_TRUE(reply);
        EXPECT_EQ(IsStatusReply(*reply), c.status);
        // Neither decoder may claim the other's replies. The case with the identity kind is
        // refused by both, as its param is 40.
        EXPECT_FALSE(DecodeIdentityReply(*reply));
    }
}

// A numbered block is bank * 32 + index, for banks 0 to 6: bank 2, index 5 gives 69. The index is
// not limited to 31, so bank 6, index 255 gives 447, and bank 0, index 40 gives 40. Banks 100 to
// 106 are bank records, 0x7E and 0x7F end markers; the cases just outside these ranges belong to
// no part.
TEST(DumpMessages, AreNumberedBlocksBankRecordsEndMarkersOrNoPartOfTheDump)
{
    struct Case {
        unsigned char command;
        Bytes payload;
        DumpPart part;
        int block = 0;
    };
    // Four leading bytes put the bank at offset 4 and the index at offset 5. The byte after them
    // is not needed: a 6-byte payload still classifies, a 5-byte one does not.
    const auto dump = [](unsigned char bank, unsigned char index) { return Bytes{0x21, 0x22, 0x23, 0x24, bank, index, 0x80}; };
    const Case cases[] = {
        {CmdDumpBlock, dump(2, 5), DumpPart::NumberedBlock, 69},
        {CmdDumpBlock, dump(0, 0), DumpPart::NumberedBlock, 0},
        {CmdDumpBlock, dump(6, 31), DumpPart::NumberedBlock, 223},
        {CmdDumpBlock, dump(0, 40), DumpPart::NumberedBlock, 40},
        {CmdDumpBlock, dump(6, 255), DumpPart::NumberedBlock, 447},
        {CmdDumpBlock, {0x21, 0x22, 0x23, 0x24, 3, 1}, DumpPart::NumberedBlock, 97},
        {CmdDumpBlock, dump(100, 1), DumpPart::BankRecord},
        {CmdDumpBlock, dump(106, 1), DumpPart::BankRecord},
        {CmdDumpBlock, dump(0x7E, 0), DumpPart::EndMarker},
        {CmdDumpBlock, dump(0x7F, 0), DumpPart::EndMarker},
        {CmdDumpBlock, dump(7, 0), DumpPart::NotInDump},
        {CmdDumpBlock, dump(99, 0), DumpPart::NotInDump},
        {CmdDumpBlock, dump(107, 0), DumpPart::NotInDump},
        {CmdDumpBlock, dump(0x7D, 0), DumpPart::NotInDump},
        {CmdDumpBlock, dump(0x80, 0), DumpPart::NotInDump},
        {CmdDumpBlock, {0x21, 0x22, 0x23, 0x24}, DumpPart::NotInDump},
        {CmdDumpBlock, {0x21, 0x22, 0x23, 0x24, 2}, DumpPart::NotInDump},
        {CmdDumpBlock, {}, DumpPart::NotInDump},
        {CmdReply, dump(2, 5), DumpPart::NotInDump},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.payload) + " command " + std::to_string(c.command));
        const DumpMessagePart part = ClassifyDumpMessage(c.command, c.payload);
        EXPECT_EQ(part.part, c.part);
        // The block number is compared for numbered blocks alone; for the other parts the test
        // makes no demand on it.
        if (c.part == DumpPart::NumberedBlock) {
            EXPECT_EQ(part.block, c.block);
        }
    }
}

} // namespace
