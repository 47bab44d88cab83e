// The heartbeat: what a timing clock and the 300 ms tick do in each state, at exact ticks.
#include "dialog_fixture.h"

#include "midi/MIDIExceptions.h"
#include "simulator/korvane_protocol.h"

#include <random>

namespace {

using namespace dialog_test;
using Sent = std::vector<winmm::MidiBytes>;
using Posted = std::vector<WPARAM>;

const winmm::MidiBytes Stop{0xFC};
constexpr std::uint32_t InstrumentId = 0x12345678;
// The state sweeps below run from 0 to 11; a state numbered 12 or higher would go untested without
// any failure until this count is raised.
constexpr int StateCount = 12;

// What the requests sent were, as the instrument reads them.
std::vector<korvane::Request> Requests(const Sent& sent)
{
    std::vector<korvane::Request> requests;
    for (const winmm::MidiBytes& message : sent) {
        // A message that does not parse becomes Request::None rather than being dropped, so a
        // stray message still lengthens the result and breaks the comparison with the expected
        // list.
        auto parsed = korvane::ParseDeviceMessage(message);
        requests.push_back(parsed ? korvane::ClassifyRequest(*parsed, InstrumentId) : korvane::Request::None);
    }
    return requests;
}

// The tests call the clock and timer handlers directly, then look at two outlets: states posted to
// the queue and messages sent by the output. The posted states are taken out, not dispatched, so
// m_state stays as a test stored it and one dialog can serve a whole table of cases.
class Heartbeat : public DialogFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenWithPorts());
        dialog->m_deviceInfo.instrumentId = InstrumentId;
        // Opening the dialog may leave states in the queue; they are dropped here so that a test's
        // first comparison sees what that test caused.
        TakePostedStates();
    }
};

TEST_F(Heartbeat, InNotFoundTheFirstClockDrawsAStopAndTheNextIsAcceptedOnlyWithin25MsOf250)
{
    struct Case {
        DWORD interval;
        bool accepted;
    };
    for (const Case& row : {Case{224, false}, Case{225, true}, Case{250, true}, Case{275, true}, Case{276, false}}) {
        SCOPED_TRACE("interval " + std::to_string(row.interval));
        // Entering the state sets the last clock back to 0, so each row starts without a usable
        // clock although the counter runs on from the row before.
        dialog->SetState(StateNotFound, 0);
        EXPECT_EQ(dialog->m_lastClockTick, 0u);
        Clock();
        EXPECT_EQ(TakeSentMessages(), Sent{Stop}) << "measured from 0, the first clock is far out of time";
        EXPECT_EQ(TakePostedStates(), Posted{});

        clock.Advance(row.interval);
        Clock();
        EXPECT_EQ(dialog->m_lastClockTick, clock.Now());
        EXPECT_EQ(TakeSentMessages(), row.accepted ? Sent{} : Sent{Stop});
        EXPECT_EQ(TakePostedStates(), row.accepted ? Posted{StateIdentify} : Posted{});
    }
}

TEST_F(Heartbeat, AClockActsOnlyInNotFoundHoldWriteInstallingAndReleaseWriteAndIsNotedInEveryState)
{
    for (int state = 0; state < StateCount; ++state) {
        // 250 lies inside the acceptance window and 400 outside it. The difference matters in
        // StateNotFound alone; the other three acting states expect the same post for both.
        for (DWORD interval : {250u, 400u}) {
            SCOPED_TRACE("state " + std::to_string(state) + ", interval " + std::to_string(interval));
            dialog->m_state.store(state);
            dialog->m_lastClockTick.store(clock.Now() - interval);
            Clock();
            EXPECT_EQ(dialog->m_lastClockTick, clock.Now());

            Posted posted;
            Sent sent;
            if (state == StateNotFound && interval == 250)
                posted = {StateIdentify};
            else if (state == StateNotFound)
                sent = {Stop};
            else if (state == StateHoldWrite || state == StateInstalling)
                posted = {StateUpdateAborted};
            else if (state == StateReleaseWrite)
                posted = {StateUpdateComplete};
            EXPECT_EQ(TakePostedStates(), posted);
            EXPECT_EQ(TakeSentMessages(), sent);
            EXPECT_EQ(dialog->m_state, state) << "the clock only posts";
        }
    }
}

// Absent only after two clock periods: a clock that comes late, even by the whole acceptance
// window and more, still counts as present.
TEST_F(Heartbeat, ATickFindsTheHeartbeatPresentUpTo500MsAndActsOnlyInIdentifyFoundTurnOffAndRestoreWait)
{
    using korvane::Request;
    for (int state = 0; state < StateCount; ++state) {
        for (DWORD elapsed : {251u, 275u, 400u, 500u, 501u}) {
            SCOPED_TRACE("state " + std::to_string(state) + ", elapsed " + std::to_string(elapsed));
            const bool present = elapsed <= 500;
            dialog->m_state.store(state);
            dialog->m_lastClockTick.store(clock.Now() - elapsed);
            dialog->OnTimer(TickTimerId);

            Posted posted;
            std::vector<Request> requests;
            // The order of the branches counts: an absent StateIdentify is caught first, so the
            // later StateIdentify branch means present. In StateTurnOff the loss is the awaited
            // event and leads on to StateHoldWrite, whereas StateFound falls back to
            // StateNotFound.
            if ((state == StateIdentify || state == StateFound) && !present)
                posted = {StateNotFound};
            else if (state == StateTurnOff && !present)
                posted = {StateHoldWrite};
            else if (state == StateIdentify)
                requests = {Request::Identity};
            else if (state == StateRestoreWait && present)
                requests = {Request::Status};
            EXPECT_EQ(TakePostedStates(), posted);
            EXPECT_EQ(Requests(TakeSentMessages()), requests);
            EXPECT_EQ(dialog->m_state, state) << "the tick only posts";
        }
    }
}

// Two minutes of an instrument whose clock wanders by up to 20 ms each way, against the 300 ms
// tick: never lost while it clocks, in StateFound nor in StateTurnOff; once it stops, the loss is
// seen within 0.8 s.
TEST_F(Heartbeat, AJitteringClockIsNeverLostAndItsEndIsSeenWithinPointEightSeconds)
{
    constexpr DWORD RunMs = 2 * 60 * 1000;
    for (int state : {StateFound, StateTurnOff}) {
        SCOPED_TRACE("state " + std::to_string(state));
        std::mt19937 random(12);
        std::uniform_int_distribution<int> jitter(-20, 20);
        dialog->m_state.store(state);
        const DWORD start = clock.Now();
        dialog->m_lastClockTick.store(start);
        DWORD clocks = 1;
        // A negative jitter wraps when converted to DWORD, yet the sum comes out right: adding -20
        // as 2^32 - 20 yields a time 20 ms earlier.
        DWORD nextClock = start + ClockPeriodMs + jitter(random);
        DWORD nextTick = start + TickPeriodMs;
        Posted posted;
        while (clock.Now() - start < RunMs) {
            // The signed difference orders the two events even across a wrap of the counter: with
            // the clock due at start + 230 and the tick at start + 300 it is -70, and the clock
            // goes first. On a tie the tick goes first.
            if (static_cast<int>(nextClock - nextTick) < 0) {
                clock.Set(nextClock);
                Clock();
                ++clocks;
                // Counted from start rather than from the previous clock, so jitter does not pile
                // up; neighbouring clocks are at most ClockPeriodMs + 40 ms apart.
                nextClock = start + clocks * ClockPeriodMs + jitter(random);
            } else {
                clock.Set(nextTick);
                dialog->OnTimer(TickTimerId);
                nextTick += TickPeriodMs;
                for (WPARAM taken : TakePostedStates())
                    posted.push_back(taken);
            }
        }
        EXPECT_EQ(posted, Posted{}) << "a present instrument was taken for lost";

        const DWORD lastClock = dialog->m_lastClockTick.load();
        // From here on ticks run without clocks. A tick at 500 ms still finds the instrument
        // present and the next comes 300 ms later, at 800, which gives the upper bound below. The
        // 2000 ms limit ends the loop should no loss be posted.
        while (posted.empty() && clock.Now() - lastClock < 2000) {
            clock.Set(nextTick);
            dialog->OnTimer(TickTimerId);
            nextTick += TickPeriodMs;
            posted = TakePostedStates();
        }
        EXPECT_EQ(posted, Posted{static_cast<WPARAM>(state == StateFound ? StateNotFound : StateHoldWrite)});
        EXPECT_LE(clock.Now() - lastClock, 800u);
        EXPECT_GT(clock.Now() - lastClock, 500u);
    }
}

TEST_F(Heartbeat, IntervalsAcrossTheWrapOfTheTickCounterAreMeasuredWhole)
{
    // The last clock 200 ms before the counter wraps to 0, the next one 50 ms after it.
    clock.Set(0xFFFFFFFFu - 199);
    // Entering the state stores 0, and the counter value 2^32 - 200 measured from it is far
    // outside the window, so this clock draws a Stop but still starts the next interval.
    dialog->SetState(StateNotFound, 0);
    Clock();
    EXPECT_EQ(TakeSentMessages(), Sent{Stop});
    // 50 - (2^32 - 200) is 250 in unsigned 32-bit arithmetic, inside the window.
    clock.Set(50);
    Clock();
    EXPECT_EQ(TakePostedStates(), Posted{StateIdentify});
    EXPECT_EQ(TakeSentMessages(), Sent{});

    // A tick after the wrap: 500 ms since a clock before it is present, 501 ms absent.
    dialog->m_state.store(StateIdentify);
    // This is 2^32 - 100, so the counter values 400 and 401 give 500 and 501 ms.
    dialog->m_lastClockTick.store(0xFFFFFFFFu - 99);
    clock.Set(400);
    dialog->OnTimer(TickTimerId);
    EXPECT_EQ(Requests(TakeSentMessages()), std::vector<korvane::Request>{korvane::Request::Identity});
    EXPECT_EQ(TakePostedStates(), Posted{});
    clock.Set(401);
    dialog->OnTimer(TickTimerId);
    EXPECT_EQ(TakePostedStates(), Posted{StateNotFound});
}

TEST_F(Heartbeat, ATimerOtherThanTheTickDoesNothing)
{
    // In StateIdentify the tick itself would send an identity request at 100 ms and post
    // StateNotFound at 1000 ms, so either outcome would show if the timer id were ignored.
    dialog->m_state.store(StateIdentify);
    for (DWORD elapsed : {100u, 1000u}) {
        dialog->m_lastClockTick.store(clock.Now() - elapsed);
        dialog->OnTimer(TickTimerId + 1);
        EXPECT_EQ(TakePostedStates(), Posted{});
        EXPECT_EQ(TakeSentMessages(), Sent{});
    }
}

TEST_F(Heartbeat, AStopThatCannotGoOutEndsOnlyThatClockEvent)
{
    dialog->SetState(StateNotFound, 0);
    ports.Fail(winmm::MidiCall::OutShortMsg, MMSYSERR_ERROR);
    EXPECT_NO_THROW(Clock());
    EXPECT_EQ(dialog->m_lastClockTick, clock.Now()) << "the clock was noted before the Stop failed";
    EXPECT_EQ(TakePostedStates(), Posted{});

    dialog->m_midiOut.Close();
    clock.Advance(400);
    EXPECT_NO_THROW(Clock()) << "with the output closed the Stop is simply not sent";
    // Read from the port directly, because TakeSentMessages would open the output again.
    EXPECT_TRUE(output->TakeMessages().empty());
    EXPECT_EQ(TakePostedStates(), Posted{});

    clock.Advance(250);
    Clock();
    EXPECT_EQ(TakePostedStates(), Posted{StateIdentify}) << "detection goes on from the noted clock";
}

TEST_F(Heartbeat, ARequestThatCannotBeSentLeavesTheTickForTheApplicationsHandler)
{
    dialog->m_state.store(StateIdentify);
    // 100 ms counts as present, so the tick goes on to send its request. Its failure leaves
    // OnTimer as an exception, unlike the failed Stop of a clock event, which stays inside the
    // receive path.
    dialog->m_lastClockTick.store(clock.Now() - 100);
    ports.Fail(winmm::MidiCall::OutLongMsg, MMSYSERR_ERROR);
    EXPECT_THROW(dialog->OnTimer(TickTimerId), midi::CMIDIOutException);
}

TEST_F(Heartbeat, ATickReadsTheCounterAfterTheLastClockSoThatAClockBetweenTheReadsCountsAsPresent)
{
    dialog->m_state.store(StateIdentify);
    dialog->m_lastClockTick.store(clock.Now() - 100);
    // A clock that arrives 1 ms after the tick took the counter: read before it, the stored time
    // would lie after the counter and the elapsed time would wrap to nearly 2^32.
    clock.AfterNextRead([this] {
        clock.Advance(1);
        dialog->m_lastClockTick.store(clock.Now());
    });
    // The tick loads the stored clock first, 100 ms old, and finds it present; the hook's newer
    // value comes too late to matter for this tick.
    dialog->OnTimer(TickTimerId);
    EXPECT_EQ(TakePostedStates(), Posted{});
    EXPECT_EQ(Requests(TakeSentMessages()), std::vector<korvane::Request>{korvane::Request::Identity});
}

} // namespace
