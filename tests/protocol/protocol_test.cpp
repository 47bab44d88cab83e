/*
 * Pins the byte format of the messages exchanged with the instrument: complete requests, the
 * packing of 8-bit data into 7-bit sysex bytes, its reversal, and the test for the instrument's
 * header. Requests are compared with literal bytes, so an error shared by packing and unpacking
 * cannot hide there, while a round trip over all byte pairs shows that the two are inverse.
 */
#include "app/protocol.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<unsigned char>;

// An id is packed lowest byte first: 0x12345678 becomes 78 56 34 12 and then 38 16 05 34 12 00.
// The group 3F 3F 0F, sent twice in each request, is FFFFFFFF in packed form.
TEST(Requests, AreTheInstrumentsExactByteStrings)
{
    struct Case {
        const char* name;
        SysExMessage built;
        Bytes expected;
    };
    const Case cases[] = {
        {"identity", BuildIdentityRequest(),
         {0xF0, 0x00, 0x03, 0x4E, 0x01, 0x10, 0x3F, 0x3F, 0x0F, 0x3F, 0x3F, 0x0F, 0x00, 0x00, 0x00, 0xF7}},
        {"status 0x12345678", BuildStatusRequestFor(0x12345678),
         {0xF0, 0x00, 0x03, 0x4E, 0x01, 0x13, 0x3F, 0x3F, 0x0F, 0x3F, 0x3F, 0x0F, 0x38, 0x16, 0x05, 0x34, 0x12, 0x00,
          0x00, 0x00, 0x01, 0xF7}},
        {"dump 0x12345678", BuildDumpRequest(0x12345678),
         {0xF0, 0x00, 0x03, 0x4E, 0x01, 0x13, 0x3F, 0x3F, 0x0F, 0x3F, 0x3F, 0x0F, 0x38, 0x16, 0x05, 0x34, 0x12, 0x00,
          0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7}},
        {"status 0", BuildStatusRequestFor(0),
         {0xF0, 0x00, 0x03, 0x4E, 0x01, 0x13, 0x3F, 0x3F, 0x0F, 0x3F, 0x3F, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x01, 0xF7}},
        {"status all bits", BuildStatusRequestFor(0xFFFFFFFF),
         {0xF0, 0x00, 0x03, 0x4E, 0x01, 0x13, 0x3F, 0x3F, 0x0F, 0x3F, 0x3F, 0x0F, 0x3F, 0x3F, 0x0F, 0x3F, 0x3F, 0x0F,
          0x00, 0x00, 0x01, 0xF7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected) << c.name;
    // The identity request keeps no state: every later call yields the same bytes.
    for (int call = 2; call <= 3; ++call)
        EXPECT_EQ(BuildIdentityRequest(), cases[0].expected) << "call " << call;
}

TEST(Requests, HaveFixedLengthsForEveryId)
{
    // The ids include ones with bit 7 set in each byte, which would break the sysex if they went
    // out unpacked. The inner loop leaves out F0 and F7, the two bytes that may have that bit.
    for (std::uint32_t id : {0u, 1u, 0x7F7F7F7Fu, 0x80808080u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        EXPECT_EQ(BuildStatusRequestFor(id).size(), 22u) << id;
        EXPECT_EQ(BuildDumpRequest(id).size(), 25u) << id;
        const SysExMessage dump = BuildDumpRequest(id);
        for (std::size_t i = 1; i + 1 < dump.size(); ++i) {
            EXPECT_LT(dump[i], 0x80) << "data bytes of a sysex must have bit 7 clear";
        }
    }
}

// Two bytes become three: the low 6 bits of each, then their top bits, the first byte's in bits 0
// and 1, the second's in bits 2 and 3. C1 80 gives 01, 00 and 3 + 2 * 4 = 0B.
TEST(Packing, PairsAndValues)
{
    struct Case {
        Bytes data;
        Bytes wire;
    };
    const Case cases[] = {
        {{0xFF, 0xFF}, {0x3F, 0x3F, 0x0F}},
        {{0x40, 0x00}, {0x00, 0x00, 0x01}},
        {{0x01, 0x00}, {0x01, 0x00, 0x00}},
        {{0xC1, 0x80}, {0x01, 0x00, 0x0B}},
        {{0x78, 0x56, 0x34, 0x12}, {0x38, 0x16, 0x05, 0x34, 0x12, 0x00}},
        {{0xFF, 0xFF, 0xFF, 0xFF}, {0x3F, 0x3F, 0x0F, 0x3F, 0x3F, 0x0F}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackSysExData(c.data), c.wire);
}

TEST(Unpacking, CountsGroupsAndIgnoresStrayBits)
{
    // As long as the largest count a uint8_t can pass, so each case reads within it.
    const Bytes wire(255, 0x00);
    struct Case {
        std::uint8_t count;
        std::size_t bytesOut;
    };
    // Whole groups of three count and a remainder is dropped: 5 bytes give 2, and 255 give 85 * 2
    // = 170.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 2}, Case{4, 2}, Case{5, 2}, Case{6, 4}, Case{255, 170}})
        EXPECT_EQ(UnpackSysExData(c.count, wire.data()).size(), c.bytesOut) << int(c.count);

    const Bytes id{0x38, 0x16, 0x05, 0x34, 0x12, 0x00, 0xF7};
    // The count of 7 takes in the closing F7, which is dropped as an incomplete group.
    EXPECT_EQ(UnpackSysExData(7, id.data()), (Bytes{0x78, 0x56, 0x34, 0x12}));
    const Bytes high{0x7F, 0x7F, 0x7F};
    EXPECT_EQ(UnpackSysExData(3, high.data()), (Bytes{0xFF, 0xFF}));
    // Just the bits that packing never sets are on here, so the result must be zero.
    const Bytes ignored{0x40, 0x40, 0x70};
    EXPECT_EQ(UnpackSysExData(3, ignored.data()), (Bytes{0x00, 0x00}));
}

TEST(Unpacking, InvertsPackingForEveryPair)
{
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const Bytes pair{static_cast<unsigned char>(first), static_cast<unsigned char>(second)};
            const Bytes wire = PackSysExData(pair);
            ASSERT_EQ(UnpackSysExData(3, wire.data()), pair) << first << "," << second;
        }
    }
}

// The first five bytes decide, F0 00 03 4E 01. A message that ends there is accepted, so a match
// does not promise that a command byte follows.
TEST(HeaderTest, RecognisesOnlyTheInstrumentsOpening)
{
    struct Case {
        Bytes message;
        bool device;
    };
    const Case cases[] = {
        {{}, false},
        {{0xF0, 0x00, 0x03, 0x4E}, false},
        {{0xF0, 0x00, 0x03, 0x4E, 0x02, 0x11}, false},
        {{0xF0, 0x00, 0x03, 0x4F, 0x01, 0x11}, false},
        {{0xF0, 0x00, 0x03, 0x4E, 0x01}, true},
        {{0xF0, 0x00, 0x03, 0x4E, 0x01, 0x11}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDeviceSysEx(c.message), c.device) << c.message.size();
}

} // namespace
