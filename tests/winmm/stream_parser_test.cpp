#include "winmm/midi_stream_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the parser reported, one entry a call: a system-exclusive call with its byte count.
class EventLog final : public winmm::MidiStreamEvents {
public:
    std::vector<std::string> calls;

    void ShortMessage(DWORD message) override { calls.push_back("short " + std::to_string(message)); }
    void InvalidShortMessage(DWORD message) override { calls.push_back("invalid " + std::to_string(message)); }
    void SysExBegin() override { calls.push_back("begin"); }
    void SysExBytes(const unsigned char* bytes, std::size_t length) override
    {
        calls.push_back("bytes " + std::to_string(length) + " from " + std::to_string(bytes[0]));
    }
    void SysExEnd() override { calls.push_back("end"); }
    void SysExBroken() override { calls.push_back("broken"); }
};

TEST(StreamParser, ASystemExclusiveMessageComesAsItsStatusBytesAndOneCallPerRunOfData)
{
    std::vector<unsigned char> stream{0xF0};
    stream.insert(stream.end(), 200, 0x11);
    stream.push_back(0xF8); // a clock in the middle splits the run
    stream.insert(stream.end(), 53, 0x22);
    stream.push_back(0xF7);
    winmm::MidiStreamParser parser;
    EventLog log;
    parser.Feed(stream.data(), stream.size(), log);
    const std::vector<std::string> expected{"begin", "bytes 1 from 240", "bytes 200 from 17", "short 248",
                                            "bytes 53 from 34", "bytes 1 from 247", "end"};
    EXPECT_EQ(log.calls, expected);
}

TEST(StreamParser, ARunCutIntoPiecesGoesOnAcrossFeedsAndShortMessagesStayByteWise)
{
    const unsigned char first[] = {0xF0, 0x01, 0x02};
    const unsigned char second[] = {0x03, 0xF7, 0x90, 0x3C, 0x40, 0x3E};
    const unsigned char third[] = {0x00};
    winmm::MidiStreamParser parser;
    EventLog log;
    parser.Feed(first, sizeof first, log);
    parser.Feed(second, sizeof second, log);
    parser.Feed(third, sizeof third, log);
    const std::vector<std::string> expected{"begin", "bytes 1 from 240", "bytes 2 from 1", "bytes 1 from 3",
                                            "bytes 1 from 247", "end", "short 4209808", "short 16016"};
    EXPECT_EQ(log.calls, expected);
}

} // namespace
