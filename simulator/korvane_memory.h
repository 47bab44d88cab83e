#pragma once
// The instrument's memory in the shape its dump has: 7 banks of 32 numbered blocks, and one settings
// record per bank that the dump carries as banks 100 to 106. Not for concurrent use: the model guards it.

#include "simulator/korvane_wire.h"

#include <array>
#include <cstdint>

namespace korvane {

class KorvaneMemory {
public:
    static constexpr int BankCount = 7;
    static constexpr int BlocksPerBank = 32;
    static constexpr int BlockCount = BankCount * BlocksPerBank;
    // A block message then fills one 256-byte input buffer of the tool exactly, F7 included.
    static constexpr std::size_t BlockSize = 160;
    static constexpr std::size_t BankRecordSize = 32;
    static constexpr unsigned char FirstRecordBank = 100;
    static constexpr unsigned char EndMarkerBank = 0x7F;

    // The same seed gives the same content.
    explicit KorvaneMemory(std::uint32_t seed);
    void Fill(std::uint32_t seed);

    // The dump messages of one block (0 to 223) and of one bank's record (0 to 6); every dump message
    // opens with the id of the instrument that sends it.
    Message BlockMessage(std::uint32_t instrumentId, int block) const;
    Message BankRecordMessage(std::uint32_t instrumentId, int bank) const;
    static Message EndMarkerMessage(std::uint32_t instrumentId);

    // Every message of a whole dump, in the order it is sent: blocks 0 to 223, the bank records,
    // the end marker.
    MessageList Dump(std::uint32_t instrumentId) const;

    // Takes the content of a received dump message of a block or a bank record. A message of another
    // command or bank, or whose content has another length, changes nothing.
    void Store(const DeviceMessage& message);

private:
    using Block = std::array<unsigned char, BlockSize>;
    using BankRecord = std::array<unsigned char, BankRecordSize>;

    std::array<Block, BlockCount> m_blocks{};
    std::array<BankRecord, BankCount> m_bankRecords{};
};

} // namespace korvane
