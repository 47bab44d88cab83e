/*
 * Hands out slots end to end from one stored end time, jumping to now after a long idle.
 */
#include "winmm/wire_schedule.h"

namespace winmm {

WireSchedule::Slot WireSchedule::Next(Clock::time_point now, Clock::duration wireTime)
{
    // With m_end at 100 ms, a message handed over at 108 still starts at 100, and one at 111
    // starts at 111.
    if (now > m_end + IdleGap)
        m_end = now;
    const Slot slot{m_end, m_end + wireTime};
    m_end = slot.end;
    return slot;
}

} // namespace winmm
