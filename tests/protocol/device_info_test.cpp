/*
 * Checks how raw device numbers become display text: a 16-bit version word turns into two decimal
 * numbers and the serial bytes into grouped hex. Two tables cover the conversions with their edge
 * cases, and the last test runs one full set of values through the text methods.
 */
#include "app/device_info.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatVersion, HighAndLowByteWithoutPadding)
{
    struct Case {
        std::uint16_t word;
        const char* text;
    };
    // The two bytes print as separate decimal numbers: 0x020A splits into 2 and 0x0A, which gives
    // "2.10", not "2.A".
    for (Case c : {Case{0x0107, "1.7"}, Case{0x020A, "2.10"}, Case{0x0A00, "10.0"}, Case{0x0000, "0.0"},
                   Case{0xFFFF, "255.255"}})
        EXPECT_EQ(FormatVersion(c.word), c.text);
}

TEST(SerialText, GroupsPairsOfUpperCaseHexDigits)
{
    struct Case {
        std::vector<unsigned char> serial;
        const char* text;
    };
    // A dash stands only between groups, so an odd count leaves a short last group.
    const Case cases[] = {
        {{}, ""},
        {{0x7F}, "7F"},
        {{0x0A, 0xAB}, "0AAB"},
        {{0x01, 0x02, 0x03}, "0102-03"},
        {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B}, "0001-0203-0405-0607-0809-0A0B"},
        {{0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x8B, 0x9C, 0xAD, 0xBE, 0xCF}, "1A2B-3C4D-5E6F-7A8B-9CAD-BECF"},
    };
    for (const Case& c : cases) {
        DeviceInfo info;
        info.serial = c.serial;
        EXPECT_EQ(info.SerialText(), c.text);
    }
}

TEST(DeviceInfo, TextsOfTheWorkedExample)
{
    DeviceInfo info;
    info.firmwareVersion = 0x0107;
    info.revision = 0x0102;
    info.serial = {0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F, 0x7A, 0x8B, 0x9C, 0xAD, 0xBE, 0xCF};
    EXPECT_EQ(info.FirmwareText(), "1.7");
    EXPECT_EQ(info.RevisionText(), "1.2");
    // Twelve bytes give 24 hex digits in six groups with five dashes between them: 24 + 5 = 29.
    EXPECT_EQ(info.SerialText().size(), 29u);
}

} // namespace
