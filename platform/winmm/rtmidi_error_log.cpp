/*
 * Keeps one mutex-guarded flag that RtMidi's callback sets, and that a caller clears before a call
 * and reads after it.
 */
#include "winmm/rtmidi_error_log.h"

namespace winmm {

void RtMidiErrorLog::Clear()
{
    std::lock_guard lock(m_mutex);
    m_reported = false;
}

bool RtMidiErrorLog::Reported() const
{
    std::lock_guard lock(m_mutex);
    return m_reported;
}

void RtMidiErrorLog::Record(RtMidiError::Type, const std::string&, void* log)
{
    auto& self = *static_cast<RtMidiErrorLog*>(log);
    std::lock_guard lock(self.m_mutex);
    self.m_reported = true;
}

} // namespace winmm
