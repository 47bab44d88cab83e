// The output ports' wire schedule: a sender that comes back a little late after each message does
// not add its lateness up; one that left the wire idle starts afresh.

#include "winmm/wire_schedule.h"

#include <gtest/gtest.h>

namespace winmm {
namespace {

using namespace std::chrono_literals;
using Clock = WireSchedule::Clock;

TEST(WireSchedule, EachMessageStartsWhereThePreviousEndedUnlessTheWireIdled)
{
    struct Case {
        const char* what;
        Clock::duration senderLate; // after the previous message's end
        bool startsAfresh;
    };
    const Case cases[] = {
        {"back at once", 0us, false},
        {"a wake-up's lateness", 150us, false},
        {"several milliseconds on a loaded machine", 9ms, false},
        {"idle for longer than the gap", WireSchedule::IdleGap + 1ms, true},
        {"a pause", 2s, true},
    };
    for (const Case& c : cases) {
        WireSchedule schedule;
        const Clock::time_point first = Clock::now();
        const WireSchedule::Slot one = schedule.Next(first, 32ms);
        EXPECT_EQ(one.start, first) << c.what;
        EXPECT_EQ(one.end, first + 32ms) << c.what;
        const Clock::time_point handed = one.end + c.senderLate;
        const WireSchedule::Slot two = schedule.Next(handed, 10ms);
        const Clock::time_point expectedStart = c.startsAfresh ? handed : one.end;
        EXPECT_EQ(two.start, expectedStart) << c.what;
        EXPECT_EQ(two.end, expectedStart + 10ms) << c.what;
    }
}

TEST(WireSchedule, LatenessDoesNotAddUpOverARun)
{
    WireSchedule schedule;
    const Clock::time_point begin = Clock::now();
    constexpr auto wireTime = 35840us; // a 112-byte firmware message at 320 us a byte
    Clock::time_point handed = begin;
    WireSchedule::Slot slot{};
    for (int message = 0; message < 400; ++message) {
        slot = schedule.Next(handed, wireTime);
        handed = slot.end + 300us; // every wake-up of the sender comes a little late
    }
    EXPECT_EQ(slot.end - begin, 400 * wireTime);
}

TEST(WireSchedule, AnEarlySenderWaitsForTheWire)
{
    WireSchedule schedule;
    const Clock::time_point begin = Clock::now();
    const WireSchedule::Slot one = schedule.Next(begin, 20ms);
    const WireSchedule::Slot two = schedule.Next(begin + 1ms, 3ms);
    EXPECT_EQ(two.start, one.end);
    EXPECT_EQ(two.end, one.end + 3ms);
}

} // namespace
} // namespace winmm
