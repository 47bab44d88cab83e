#pragma once
// Takes what an RtMidi object reports through its error callback, so that RtMidi neither throws
// from inside a call nor prints to stderr, and the driver can answer a result code instead.
// Internal to winmm.

#include <RtMidi.h>

#include <mutex>

namespace winmm {

class RtMidiErrorLog {
public:
    RtMidiErrorLog() = default;
    RtMidiErrorLog(const RtMidiErrorLog&) = delete;
    RtMidiErrorLog& operator=(const RtMidiErrorLog&) = delete;

    // From now on the object reports here. The log must outlive the object.
    void Attach(RtMidi& midi) { midi.setErrorCallback(&RtMidiErrorLog::Record, this); }

    // Forgets what was reported; call before the call whose outcome is wanted.
    void Clear();
    // True when anything (a warning too) was reported since Clear: RtMidi reports a failed ALSA
    // send as a mere warning.
    bool Reported() const;

private:
    // Runs on the thread of the RtMidi call that reports, or on RtMidi's input thread.
    static void Record(RtMidiError::Type type, const std::string& text, void* log);

    mutable std::mutex m_mutex;
    bool m_reported = false;
};

} // namespace winmm
