#pragma once
// The data bytes that follow a status byte in a short message: one rule for what a port receives
// (the stream parser) and for what it sends (midiOutShortMsg).

namespace winmm {

// 0, 1 or 2; -1 where no short message starts: a data byte (below 0x80), F0 and F7 (they open and
// close a system-exclusive message), and the undefined F4 and F5. Real-time bytes (F8 to FF) and
// tune request (F6) take none.
constexpr int DataBytesAfterStatus(unsigned char status)
{
    if (status < 0x80)
        return -1;
    if (status < 0xF0) {
        const unsigned char kind = status & 0xF0;
        return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    }
    switch (status) {
    case 0xF1: return 1; // time code quarter frame
    case 0xF2: return 2; // song position
    case 0xF3: return 1; // song select
    case 0xF0:           // system exclusive
    case 0xF4:           // undefined
    case 0xF5:           // undefined
    case 0xF7: return -1; // end of system exclusive
    default: return 0;   // F6 tune request, F8 to FF real time
    }
}

} // namespace winmm
