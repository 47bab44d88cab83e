// The data bytes after each status byte, the one rule of the input parser and of midiOutShortMsg.
#include "winmm/midi_status.h"

#include <gtest/gtest.h>

namespace {

TEST(DataBytesAfterStatus, FollowsTheKindOfEveryStatusByte)
{
    struct Range {
        int first, last;
        int dataBytes;
    };
    const Range ranges[] = {
        {0x00, 0x7F, -1}, // data bytes
        {0x80, 0xBF, 2},  // note off, note on, key pressure, control change
        {0xC0, 0xDF, 1},  // program change, channel pressure
        {0xE0, 0xEF, 2},  // pitch bend
        {0xF0, 0xF0, -1}, {0xF1, 0xF1, 1}, {0xF2, 0xF2, 2}, {0xF3, 0xF3, 1},
        {0xF4, 0xF5, -1}, {0xF6, 0xF6, 0}, {0xF7, 0xF7, -1},
        {0xF8, 0xFF, 0},  // real time
    };
    int covered = 0;
    for (const Range& range : ranges) {
        for (int status = range.first; status <= range.last; ++status, ++covered)
            EXPECT_EQ(winmm::DataBytesAfterStatus(static_cast<unsigned char>(status)), range.dataBytes) << std::hex << status;
    }
    EXPECT_EQ(covered, 256) << "the ranges cover every byte once";
}

} // namespace
