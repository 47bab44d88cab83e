// The receive path: which short messages are clocks, which buffers are device messages, and how the
// dump messages of a backup are collected.
#include "dialog_fixture.h"

namespace {

using namespace dialog_test;
using Posted = std::vector<WPARAM>;
using korvane::DataBytes;
using korvane::Message;

constexpr unsigned char CmdDumpBlock = 0x14;
// Accepted block numbers start at 0, so a negative value tells an untouched member from one that
// received block 0.
constexpr int NoBlockYet = -5;
// A fixed start value, so that a tick written by the collection shows up as a change.
constexpr DWORD BackupStartTick = 7;

// A dump message with the bank and index at payload bytes 4 and 5, and some contents after them.
Message DumpMessage(unsigned char bank, unsigned char index, std::size_t contents = 10)
{
    // Bank and index sit behind four filler bytes. The contents begin at 0x80 so that bytes with
    // the top bit set pass through the framing, and they wrap to 0x00 after 128 of them, which
    // happens with the 200 used for the long message.
    DataBytes payload{0x21, 0x22, 0x23, 0x24, bank, index};
    for (std::size_t i = 0; i < contents; ++i)
        payload.push_back(static_cast<unsigned char>(0x80 + i));
    return korvane::FrameDeviceMessage(CmdDumpBlock, payload);
}

class Collection : public DialogFixture {
protected:
    void SetUp() override
    {
        // A failed opening stops here, before StartBackup uses the dialog.
        ASSERT_NO_FATAL_FAILURE(OpenDialog());
        StartBackup();
    }

    // The four members as the Backup command leaves them when it starts.
    void StartBackup()
    {
        // Stored directly instead of through SetState, so the test starts with exactly these
        // values and none of the entry's effects on the controls. Tests call this again to start
        // afresh between rows.
        dialog->m_state.store(StateBackingUp);
        dialog->m_backupMessages.clear();
        dialog->m_lastDumpBlock.store(NoBlockYet);
        dialog->m_dumpEndSeen.store(false);
        dialog->m_lastDumpTick.store(BackupStartTick);
    }

    // Valid only while the members still hold what StartBackup put there; after an accepted
    // message StartBackup must run again before this check.
    void ExpectNothingCollected()
    {
        EXPECT_TRUE(dialog->m_backupMessages.empty());
        EXPECT_EQ(dialog->m_lastDumpBlock, NoBlockYet);
        EXPECT_FALSE(dialog->m_dumpEndSeen);
        EXPECT_EQ(dialog->m_lastDumpTick, BackupStartTick);
    }
};

TEST_F(Collection, NumberedBlocksUnnumberedBanksAndEndMarkersAreCollectedAsReceived)
{
    struct Case {
        int bank;
        int index;
        bool accepted;
        int lastBlock; // NoBlockYet: left as it was
        bool endSeen;
    };
    // A block number is bank * 32 + index: bank 2, index 5 gives 69, and bank 6, index 31 gives
    // 223. The index is not limited to 31, so bank 0 with 40 gives 40. Banks 100 and 106 are
    // collected without a number, 0x7E and 0x7F set the end flag, and the neighbours 7, 99, 107,
    // 0x7D and 0x80 are dropped.
    const Case cases[] = {
        {2, 5, true, 69, false},          {0, 0, true, 0, false},           {6, 31, true, 223, false},
        {0, 40, true, 40, false},         {100, 1, true, NoBlockYet, false}, {106, 1, true, NoBlockYet, false},
        {0x7E, 0, true, NoBlockYet, true}, {0x7F, 0, true, NoBlockYet, true}, {7, 0, false, NoBlockYet, false},
        {99, 0, false, NoBlockYet, false}, {107, 0, false, NoBlockYet, false}, {0x7D, 0, false, NoBlockYet, false},
        {0x80, 0, false, NoBlockYet, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE("bank " + std::to_string(row.bank) + ", index " + std::to_string(row.index));
        StartBackup();
        // Moves the time on, so the tick stored for this message differs from that of the row
        // before.
        clock.Advance(10);
        const Message message =
            DumpMessage(static_cast<unsigned char>(row.bank), static_cast<unsigned char>(row.index));
        Receive(message);
        if (!row.accepted) {
            ExpectNothingCollected();
            continue;
        }
        EXPECT_EQ(dialog->m_backupMessages, korvane::MessageList{message}) << "the whole buffer, F0 to F7";
        EXPECT_EQ(dialog->m_lastDumpBlock, row.lastBlock);
        EXPECT_EQ(dialog->m_dumpEndSeen, row.endSeen);
        EXPECT_EQ(dialog->m_lastDumpTick, clock.Now());
    }
}

TEST_F(Collection, RepeatsAndLowerBlocksAreTakenAsTheyCome)
{
    Receive(DumpMessage(1, 3));
    Receive(DumpMessage(1, 3));
    Receive(DumpMessage(0, 9));
    // The numbers are 1 * 32 + 3 = 35 twice and then 9. A repeat is kept as a second entry, and
    // the lower number still replaces 35 in m_lastDumpBlock.
    const korvane::MessageList expected{DumpMessage(1, 3), DumpMessage(1, 3), DumpMessage(0, 9)};
    EXPECT_EQ(dialog->m_backupMessages, expected);
    EXPECT_EQ(dialog->m_lastDumpBlock, 9) << "the latest block, not the highest";
}

TEST_F(Collection, MessagesThatAreNoDumpMessageOfTheInstrumentAreNotCollected)
{
    Message otherMaker = DumpMessage(1, 1);
    // Byte 3 of the frame is 0x4E in a message of the instrument, as in frameOnly below; another
    // value there makes it a foreign message although command and payload fit.
    otherMaker[3] = 0x4F;
    // Four payload bytes end just before the bank at 4 and the index at 5, so there is nothing to
    // number.
    const Message shortPayload = korvane::FrameDeviceMessage(CmdDumpBlock, {0x00, 0x00, 0x00, 0x00});
    const Message frameOnly = {0xF0, 0x00, 0x03, 0x4E, 0x01, 0x14, 0xF7};
    for (const Message& message : {otherMaker, shortPayload, frameOnly}) {
        Receive(message);
        ExpectNothingCollected();
    }
    // Cuts the seven-byte frame to each shorter length, from F0 alone up to everything but the
    // closing F7. A buffer that ends inside the header must be dropped like the others.
    for (std::size_t length = 1; length <= 6; ++length) {
        Receive(Message(frameOnly.begin(), frameOnly.begin() + static_cast<long>(length)));
        ExpectNothingCollected();
    }
}

TEST_F(Collection, NothingIsCollectedOutsideBackingUp)
{
    for (int state : {StateNotFound, StateIdentify, StateFound, StateRestoring, StateRestoreWait}) {
        SCOPED_TRACE("state " + std::to_string(state));
        // Only the state changes here. The other members keep their values from SetUp, so
        // ExpectNothingCollected stays valid for each round.
        dialog->m_state.store(state);
        Receive(DumpMessage(2, 5));
        Receive(DumpMessage(0x7E, 0));
        ExpectNothingCollected();
    }
}

TEST_F(Collection, AReplyDuringABackupIsNotCollectedAndStillTaken)
{
    // Eight id bytes, kind 0x13, param 0x40, then four data bytes. The reply ends up in
    // m_statusBytes and leaves even the dump tick alone, so it does not count as progress of the
    // backup.
    const DataBytes status{0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x13, 0x40, 0x00, 0x00, 0x40, 0x00};
    Receive(korvane::FrameDeviceMessage(0x11, status));
    ExpectNothingCollected();
    EXPECT_EQ(dialog->m_statusBytes, (std::vector<unsigned char>{0x00, 0x00, 0x40, 0x00}));
}

TEST_F(Collection, TheFirstPieceOfALongMessageIsCollectedAsItsBufferAndTheRestIsIgnored)
{
    // 6 + 3 * 103 + 1 = 316 bytes on the wire: a full 256-byte buffer, then 60 bytes without a header.
    const Message whole = DumpMessage(1, 3, 200);
    ASSERT_EQ(whole.size(), 316u);
    // This piece has its header but no closing F7, and is collected all the same: the header, bank
    // and index decide, not the end byte. Its number is 1 * 32 + 3 = 35.
    const Message first(whole.begin(), whole.begin() + 256);
    const Message rest(whole.begin() + 256, whole.end());
    Receive(first);
    Receive(rest);
    EXPECT_EQ(dialog->m_backupMessages, korvane::MessageList{first});
    EXPECT_EQ(dialog->m_lastDumpBlock, 35);
}

class ShortMessages : public DialogFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenWithPorts());
        // Takes away whatever was sent up to now, so the later checks see the messages of the test
        // itself.
        output->TakeMessages();
    }
};

TEST_F(ShortMessages, OnlyAStatusByteOfF8IsAClock)
{
    struct Case {
        DWORD message;
        bool clock;
    };
    // The status byte is the lowest byte of the packed message and the data bytes lie above it.
    // 0x7F3CF8 is thus a clock despite its data, while 0x403C90 has status 0x90.
    for (const Case& row : {Case{0xF8, true}, Case{0x7F3CF8, true}, Case{0xFE, false}, Case{0xFA, false},
                            Case{0xFC, false}, Case{0x403C90, false}}) {
        SCOPED_TRACE("message " + std::to_string(row.message));
        // The stored tick lies 400 ms back and not at the present, so a refreshed tick can be told
        // from one left alone.
        const DWORD lastClock = clock.Now() - 400;
        dialog->m_lastClockTick.store(lastClock);
        dialog->ReceiveShortMessage(row.message, 0, 0);
        // In StateNotFound a clock 400 ms after the last one draws a Stop; anything else does nothing.
        EXPECT_EQ(dialog->m_lastClockTick, row.clock ? clock.Now() : lastClock);
        using Sent = std::vector<winmm::MidiBytes>;
        EXPECT_EQ(TakeSentMessages(), row.clock ? Sent{{0xFC}} : Sent{});
        EXPECT_EQ(TakePostedStates(), Posted{});
    }
}

TEST_F(ShortMessages, TheErrorFormsDoNothing)
{
    // The array has no terminator, so sizeof gives the seven message bytes. They start like a dump
    // message, and the 0xF8 below would be a clock in the normal form; the error forms must not
    // treat either as received.
    char bytes[] = {'\xF0', '\x00', '\x03', '\x4E', '\x01', '\x14', '\x01'};
    dialog->OnSysExError(bytes, sizeof bytes, 0);
    dialog->OnShortMessageError(0xF8, 0);
    EXPECT_EQ(dialog->m_lastClockTick, 0u);
    EXPECT_EQ(TakeSentMessages(), std::vector<winmm::MidiBytes>{});
    EXPECT_EQ(TakePostedStates(), Posted{});
}

} // namespace
