#pragma once
// Splits the MIDI byte stream that reaches the instrument into whole messages, however the stream
// is cut into pieces. Real-time bytes (F8 to FF) are messages of their own, also inside a
// system-exclusive message, which goes on after them; any other status byte ends an unfinished
// system-exclusive message, which is dropped. Data bytes outside a message are dropped (the tool
// sends no running status). Not for concurrent use: the model guards it.

#include "simulator/korvane_wire.h"

namespace korvane {

class MidiStreamParser {
public:
    // Appends every message that these bytes complete to `completed`, in stream order.
    void Feed(const unsigned char* bytes, std::size_t length, MessageList& completed);

private:
    Message m_partial;          // the message begun and not complete yet; empty when none
    std::size_t m_expected = 0; // total length of the short message in m_partial
};

} // namespace korvane
