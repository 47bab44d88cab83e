#pragma once
// When each message of an output port is on the wire. The next message starts where the previous
// one's wire time ends, whenever its sender comes (a little late after a wake-up, say), so that
// lateness does not add up from message to message; only a port that stayed idle for a while
// starts afresh from now. Not thread-safe: one sending thread per port. Internal to winmm.

#include <chrono>
#include <cstddef>

namespace winmm {

class WireSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // Longer than a sender's wake-up takes even on a loaded machine, shorter than a pause anyone
    // would call one: a wire idle that long has ended its run of messages.
    static constexpr std::chrono::milliseconds IdleGap{10};

    struct Slot {
        Clock::time_point start; // the message's first byte goes out
        Clock::time_point end;   // its wire time is over
    };

    // The slot of a message with this wire time, handed over `now`.
    Slot Next(Clock::time_point now, Clock::duration wireTime);

private:
    Clock::time_point m_end{}; // of the last message scheduled; the epoch before the first
};

} // namespace winmm
