/*
 * Turns bytes into events through a small state machine that keeps its state between calls, so a
 * message may be split anywhere. Each byte is tried as real-time first, then as part of an open
 * system-exclusive message, and then goes to StartStatus or AddData. The block form of Feed adds a
 * shortcut that passes runs of system-exclusive data on whole; the pointer it hands out points
 * into the caller's buffer.
 */
#include "winmm/midi_stream_parser.h"

#include "winmm/midi_status.h"

#include <cstdint>
#include <cstring>

namespace winmm {

namespace {

constexpr unsigned char SysExStart = 0xF0;
constexpr unsigned char SysExStop = 0xF7;

bool IsRealTime(unsigned char byte) { return byte >= 0xF8; }
bool IsStatus(unsigned char byte) { return byte >= 0x80; }

// How many data bytes (below 0x80) the bytes open with; eight at a time while none is a status.
std::size_t DataRunLength(const unsigned char* bytes, std::size_t length)
{
    // The top bit of each of eight bytes. All bytes of the mask are equal, so the machine's byte
    // order does not matter.
    constexpr std::uint64_t StatusBits = 0x8080808080808080ULL;
    std::size_t run = 0;
    for (; run + sizeof(std::uint64_t) <= length; run += sizeof(std::uint64_t)) {
        std::uint64_t word;
        // Copied because bytes + run need not be aligned for a 64-bit read.
        std::memcpy(&word, bytes + run, sizeof word);
        if ((word & StatusBits) != 0)
            break;
    }
    // Finds the exact end inside the word that stopped the loop, and covers a tail of under eight
    // bytes. Ten data bytes and F7: one word, then two single steps, so 10.
    while (run < length && !IsStatus(bytes[run]))
        ++run;
    return run;
}

} // namespace

void MidiStreamParser::Feed(const unsigned char* bytes, std::size_t length, MidiStreamEvents& events)
{
    std::size_t next = 0;
    while (next < length) {
        if (m_inSysEx) {
            const std::size_t run = DataRunLength(bytes + next, length - next);
            if (run > 0) {
                events.SysExBytes(bytes + next, run);
                next += run;
                continue;
            }
        }
        Feed(bytes[next++], events);
    }
}

void MidiStreamParser::Feed(unsigned char byte, MidiStreamEvents& events)
{
    // Comes before any state is touched, so 90 F8 3C 40 gives F8 and then an intact 90 3C 40.
    if (IsRealTime(byte)) {
        events.ShortMessage(byte);
        return;
    }
    if (m_inSysEx) {
        if (!IsStatus(byte)) {
            events.SysExBytes(&byte, 1);
            return;
        }
        if (byte == SysExStop) {
            m_inSysEx = false;
            events.SysExBytes(&byte, 1);
            events.SysExEnd();
            return;
        }
        // The breaking byte is not lost: it goes on below as a status of its own. A second F0 thus
        // reports the break and opens a new message.
        m_inSysEx = false;
        events.SysExBroken();
    }
    if (IsStatus(byte))
        StartStatus(byte, events);
    else
        AddData(byte, events);
}

void MidiStreamParser::Reset()
{
    m_inSysEx = false;
    m_awaitingData = false;
    m_status = 0;
    m_dataNeeded = 0;
    m_dataCount = 0;
    m_message = 0;
}

void MidiStreamParser::StartStatus(unsigned char status, MidiStreamEvents& events)
{
    // For 90 3C followed by another status this reports 0x3C90.
    if (m_awaitingData)
        events.InvalidShortMessage(m_message);
    m_awaitingData = false;
    m_dataCount = 0;
    // Cleared first, so system and undefined statuses end running status; only a status that takes
    // data sets it again.
    m_status = 0;
    if (status == SysExStart) {
        m_inSysEx = true;
        events.SysExBegin();
        events.SysExBytes(&status, 1);
        return;
    }
    const int dataBytes = DataBytesAfterStatus(status);
    if (dataBytes < 0) {
        events.InvalidShortMessage(status);
        return;
    }
    if (dataBytes == 0) {
        events.ShortMessage(status);
        return;
    }
    m_status = status;
    m_dataNeeded = static_cast<unsigned char>(dataBytes);
    m_message = status;
    m_awaitingData = true;
}

void MidiStreamParser::AddData(unsigned char byte, MidiStreamEvents& events)
{
    if (m_status == 0) {
        events.InvalidShortMessage(byte);
        return;
    }
    // Running status: after 90 3C 40, the bytes 3E 40 start again from 90 and give 0x00403E90.
    if (m_dataCount == 0)
        m_message = m_status;
    m_message |= static_cast<DWORD>(byte) << (8 * (m_dataCount + 1));
    m_awaitingData = true;
    if (++m_dataCount < m_dataNeeded)
        return;
    events.ShortMessage(m_message);
    m_awaitingData = false;
    m_dataCount = 0;
    // Running status holds for channel messages only.
    if (m_status >= 0xF0)
        m_status = 0;
}

} // namespace winmm
