// Memory that runs out on the MIDI callback thread: whichever allocation of the receive path or the
// clock event fails, nothing is thrown into the system, and a dump message is collected whole or not
// at all.
#include "dialog_fixture.h"
#include "failing_allocation.h"

#include "simulator/korvane_protocol.h"

namespace {

using namespace dialog_test;

class CallbackMemory : public DialogFixture {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenDialog()); }

    // Hands the buffer to the receive path with allocation `number` of the call refused. True when
    // that allocation was made (and refused); false when the call needed fewer.
    bool ReceiveFailingAt(korvane::Message& buffer, std::size_t number)
    {
        bool threw = false;
        bool happened = false;
        {
            FailingAllocation failing(number);
            try {
                dialog->ReceiveSysEx(reinterpret_cast<char*>(buffer.data()), static_cast<DWORD>(buffer.size()), 0, 0);
            } catch (...) {
                threw = true;
            }
            happened = failing.Happened();
        }
        EXPECT_FALSE(threw) << "allocation " << number << " failed and the receive path threw";
        return happened;
    }
};

TEST_F(CallbackMemory, ADumpMessageIsCollectedWholeOrNotAtAll)
{
    korvane::Message dump = korvane::FrameDeviceMessage(0x14, {0, 0, 0, 0, 2, 5, 0x11, 0x22});
    std::size_t failures = 0;
    for (std::size_t number = 1;; ++number) {
        dialog->m_state.store(StateBackingUp);
        dialog->m_backupMessages.clear();
        dialog->m_backupMessages.shrink_to_fit();
        dialog->m_lastDumpBlock.store(0);
        dialog->m_lastDumpTick.store(0);
        if (!ReceiveFailingAt(dump, number)) {
            EXPECT_EQ(dialog->m_backupMessages, korvane::MessageList{dump});
            EXPECT_EQ(dialog->m_lastDumpBlock, 69);
            break;
        }
        ++failures;
        EXPECT_TRUE(dialog->m_backupMessages.empty()) << "allocation " << number;
        EXPECT_EQ(dialog->m_lastDumpBlock, 0) << "allocation " << number;
        EXPECT_EQ(dialog->m_lastDumpTick, 0u) << "allocation " << number;
    }
    EXPECT_GE(failures, 3u) << "the copy, the payload and the room in the list each allocate";
}

TEST_F(CallbackMemory, RepliesThrowNothingWhateverAllocationFails)
{
    dialog->m_state.store(StateIdentify);
    korvane::Message identity = korvane::BuildIdentityReply(korvane::Identity{});
    korvane::Message status = korvane::BuildStatusReply(0, true);
    for (korvane::Message* reply : {&identity, &status}) {
        std::size_t number = 1;
        while (ReceiveFailingAt(*reply, number))
            ++number;
        EXPECT_GT(number, 1u);
    }
    EXPECT_EQ(dialog->m_deviceInfo.instrumentId, korvane::Identity{}.instrumentId) << "taken once memory sufficed";
    EXPECT_FALSE(dialog->m_statusBytes.empty());
}

TEST_F(CallbackMemory, AClockWhosePostFindsNoMemoryThrowsNothing)
{
    dialog->m_state.store(StateNotFound);
    // Each accepted clock posts StateIdentify; the queue takes memory every few posts.
    bool happened = false;
    for (int clocks = 0; clocks < 1000 && !happened; ++clocks) {
        dialog->m_lastClockTick.store(clock.Now() - 250);
        FailingAllocation failing(1);
        EXPECT_NO_THROW(dialog->ReceiveShortMessage(0xF8, 0, 0));
        happened = failing.Happened();
    }
    EXPECT_TRUE(happened) << "no post needed memory";
    EXPECT_EQ(dialog->m_lastClockTick, clock.Now()) << "the clock was noted all the same";
}

} // namespace
