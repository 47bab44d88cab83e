/*
 * Sorts the stream byte by byte and keeps the unfinished message between calls, so a message may
 * be spread over several pieces. The first byte of that message tells which rule ends it: F7 for a
 * system-exclusive message, the expected length for a short one.
 */
#include "simulator/midi_stream_parser.h"

namespace korvane {

namespace {

// Length, status byte included, of a short message that starts with this status byte.
std::size_t ShortMessageLength(unsigned char status)
{
    // Channel messages carry the channel in the low four bits, so it is masked off; in the F0
    // group those bits tell the messages apart.
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 2;
    case 0xF0:
        return status == 0xF2 ? 3 : (status == 0xF1 || status == 0xF3) ? 2 : 1;
    default:
        return 3;
    }
}

} // namespace

void MidiStreamParser::Feed(const unsigned char* bytes, std::size_t length, MessageList& completed)
{
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char byte = bytes[i];
        const bool inSysEx = !m_partial.empty() && m_partial.front() == SysExStart;
        // Handled first and without touching m_partial, so the message around it goes on.
        if (byte >= TimingClock) {
            completed.push_back({byte});
        } else if (byte == SysExEnd) {
            if (inSysEx) {
                m_partial.push_back(byte);
                completed.push_back(std::move(m_partial));
            }
            // Also drops an unfinished short message that a stray F7 interrupts.
            m_partial.clear();
        } else if (byte & 0x80) {
            m_partial.assign(1, byte);
            // The 0 is not used as a length, as the check below leaves system-exclusive messages
            // out.
            m_expected = byte == SysExStart ? 0 : ShortMessageLength(byte);
        } else if (!m_partial.empty()) {
            m_partial.push_back(byte);
        }

        // Runs after the status byte too, so a one-byte message such as F6 completes at once,
        // while 0x90 waits for two data bytes.
        if (!m_partial.empty() && m_partial.front() != SysExStart && m_partial.size() == m_expected) {
            completed.push_back(std::move(m_partial));
            m_partial.clear();
        }
    }
}

} // namespace korvane
