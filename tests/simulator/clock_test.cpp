/*
 * Checks the clock of the simulated instrument in real time, from the arrival times the recorder
 * notes. One test measures the intervals after power-on, the other the quiet after a stop and the
 * return of the clock. The recorder keeps its arrivals for the whole test, so each case counts
 * from what was there before it.
 */
#include "instrument_fixture.h"

namespace simtest {
namespace {

using Clock = InstrumentTest;

// Slack for the scheduling of a loaded machine, on top of the interval the clock asks for.
constexpr auto Lateness = 20ms;

TEST_F(Clock, IntervalsFollowTheSetPeriodAndJitter)
{
    struct Case {
        std::chrono::milliseconds period;
        std::chrono::milliseconds jitter;
    };
    const Case cases[] = {{250ms, 0ms}, {200ms, 0ms}, {300ms, 0ms}, {250ms, 20ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period.count() << " ms +- " << c.jitter.count() << " ms");
        instrument.PowerOff();
        instrument.SetClockTiming(c.period, c.jitter);
        const std::size_t before = recorder.ClockTimes().size();
        const auto poweredOn = SteadyClock::now();
        instrument.PowerOn();
        ASSERT_TRUE(recorder.WaitForClockCount(before + 5));

        std::vector<SteadyClock::time_point> times = recorder.ClockTimes();
        times.erase(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(before));
        // The moment of switching on counts as the start of the first interval, so five clocks
        // give five intervals to check.
        times.insert(times.begin(), poweredOn);
        std::vector<SteadyClock::duration> intervals;
        for (std::size_t i = 1; i < times.size(); ++i)
            intervals.push_back(times[i] - times[i - 1]);
        for (const auto interval : intervals) {
            // Scheduling can delay a clock but hardly bring it forward, so the lower limit gets
            // only 1 ms. For 250 ms +- 20 ms the range is 229 to 290 ms.
            EXPECT_GE(interval, c.period - c.jitter - 1ms);
            EXPECT_LE(interval, c.period + c.jitter + Lateness);
        }
        if (c.jitter > 0ms) {
            const auto [shortest, longest] = std::minmax_element(intervals.begin(), intervals.end());
            EXPECT_GE(*longest - *shortest, 2ms) << "no jitter in the intervals";
        }
    }
}

TEST_F(Clock, StopsWithPowerOffAndSilenceAndNothingFollowsOnceTheyReturn)
{
    struct Case {
        const char* name;
        std::function<void()> stop;
        std::function<void()> restart;
    };
    const Case cases[] = {
        {"power off", [&] { instrument.PowerOff(); }, [&] { instrument.PowerOn(); }},
        {"silence", [&] { instrument.SetSilent(true); }, [&] { instrument.SetSilent(false); }},
    };
    instrument.PowerOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = recorder.Arrivals().size();
        // Waits for a fresh clock first, so the stop hits a clock that is known to be running.
        ASSERT_TRUE(recorder.WaitForClockCount(recorder.ClockTimes().size() + 1));
        c.stop();
        // Counted after the stop has returned: from then on not a single message may arrive.
        const std::size_t stopped = recorder.Arrivals().size();
        EXPECT_GT(stopped, before);
        EXPECT_FALSE(recorder.WaitFor([&](const auto& arrivals) { return arrivals.size() > stopped; }, 600ms));
        c.restart();
        EXPECT_TRUE(recorder.WaitForClockCount(recorder.ClockTimes().size() + 1));
    }
}

} // namespace
} // namespace simtest
