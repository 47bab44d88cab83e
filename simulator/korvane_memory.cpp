/*
 * Holds the instrument's memory and turns it into dump messages and back. Sending and storing
 * share one head, made of the id, a bank and an index, with blocks under banks 0 to 6 and records
 * under banks 100 to 106. Dump puts the single messages together in a fixed order that
 * ApplyDumpFault relies on. Store accepts what the block and record messages produce, once the
 * wire code has unpacked it.
 */
#include "simulator/korvane_memory.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace korvane {

namespace {

// Id (4 bytes), bank, index: the part of a dump message before its content.
constexpr std::size_t DumpHeadSize = 6;

// The size must be even, as FrameDeviceMessage throws on an odd number of data bytes. The six head
// bytes with 160, 32 or 0 bytes of content meet that.
Message DumpMessage(std::uint32_t instrumentId, unsigned char bank, unsigned char index,
                    const unsigned char* content, std::size_t size)
{
    DataBytes data;
    AppendWord32(data, instrumentId);
    data.push_back(bank);
    data.push_back(index);
    data.insert(data.end(), content, content + size);
    return FrameDeviceMessage(DumpBlockCommand, data);
}

} // namespace

KorvaneMemory::KorvaneMemory(std::uint32_t seed) { Fill(seed); }

// Blocks are filled before records from one generator, so another order or block size would change
// what a given seed produces. Each byte takes the low 8 bits of one generated number.
void KorvaneMemory::Fill(std::uint32_t seed)
{
    std::mt19937 generator(seed); // the same sequence on every platform
    for (Block& block : m_blocks) {
        for (unsigned char& byte : block)
            byte = static_cast<unsigned char>(generator());
    }
    for (BankRecord& record : m_bankRecords) {
        for (unsigned char& byte : record)
            byte = static_cast<unsigned char>(generator());
    }
}

Message KorvaneMemory::BlockMessage(std::uint32_t instrumentId, int block) const
{
    if (block < 0 || block >= BlockCount)
        throw std::out_of_range("KorvaneMemory::BlockMessage: no such block");
    const auto& content = m_blocks[static_cast<std::size_t>(block)];
    // Block 70 travels as bank 2, index 6, since 70 = 2 * 32 + 6.
    return DumpMessage(instrumentId, static_cast<unsigned char>(block / BlocksPerBank),
                       static_cast<unsigned char>(block % BlocksPerBank), content.data(), content.size());
}

Message KorvaneMemory::BankRecordMessage(std::uint32_t instrumentId, int bank) const
{
    if (bank < 0 || bank >= BankCount)
        throw std::out_of_range("KorvaneMemory::BankRecordMessage: no such bank");
    const auto& content = m_bankRecords[static_cast<std::size_t>(bank)];
    return DumpMessage(instrumentId, static_cast<unsigned char>(FirstRecordBank + bank), 0, content.data(),
                       content.size());
}

Message KorvaneMemory::EndMarkerMessage(std::uint32_t instrumentId)
{
    // With size 0 the null content is an empty range, so the message is the head alone.
    return DumpMessage(instrumentId, EndMarkerBank, 0, nullptr, 0);
}

// A whole dump is 224 blocks, 7 records and the marker: 232 messages.
MessageList KorvaneMemory::Dump(std::uint32_t instrumentId) const
{
    MessageList dump;
    for (int block = 0; block < BlockCount; ++block)
        dump.push_back(BlockMessage(instrumentId, block));
    for (int bank = 0; bank < BankCount; ++bank)
        dump.push_back(BankRecordMessage(instrumentId, bank));
    dump.push_back(EndMarkerMessage(instrumentId));
    return dump;
}

void KorvaneMemory::Store(const DeviceMessage& message)
{
    const DataBytes& data = message.data;
    if (message.command != DumpBlockCommand || data.size() < DumpHeadSize)
        return;
    // Bytes 0 to 3 hold the sender's id, which is not compared here, so a dump taken from an
    // instrument with another id is stored as well.
    const unsigned char bank = data[4];
    const unsigned char index = data[5];
    const auto content = data.begin() + DumpHeadSize;
    const std::size_t size = data.size() - DumpHeadSize;
    // All three tests are needed before the copy: bank and index keep the array access in range,
    // and the size keeps std::copy from writing past the block. Bank 2, index 6 lands in block 70
    // again.
    if (bank < BankCount && index < BlocksPerBank && size == BlockSize) {
        std::copy(content, data.end(), m_blocks[bank * BlocksPerBank + index].begin());
        return;
    }
    // An end marker falls through here, as its bank 127 lies above the last record bank, 106.
    if (bank >= FirstRecordBank && bank < FirstRecordBank + BankCount && index == 0 && size == BankRecordSize)
        std::copy(content, data.end(), m_bankRecords[bank - FirstRecordBank].begin());
}

} // namespace korvane
