/*
 * Sends messages through an RtMidi output and holds the sender back for the time each one takes on
 * the wire. A send first checks that the port is still listed, then the size limit for JACK, then
 * what RtMidi reported. Abort, from another thread, cuts the wait short.
 */
#include "winmm/rtmidi_output.h"

#include "winmm/rtmidi_connection.h"

#include <chrono>

namespace winmm {

namespace {
constexpr const char* OutputPortName = "MIDI Out";
}

MMRESULT RtMidiOutput::Open(RtMidiBackEnd backEnd, const PortKey& key, std::function<void()> released,
                            std::unique_ptr<DriverOutput>& port)
{
    std::unique_ptr<RtMidiOutput> opened(new RtMidiOutput(backEnd, key));
    const MMRESULT result = ConnectRtMidi(backEnd, key, OutputPortName, opened->m_errors, opened->m_midi);
    if (result != MMSYSERR_NOERROR)
        return result;
    opened->m_released = std::move(released);
    port = std::move(opened);
    return MMSYSERR_NOERROR;
}

RtMidiOutput::~RtMidiOutput()
{
    m_midi.reset();
    if (m_released)
        m_released();
}

MMRESULT RtMidiOutput::Send(const unsigned char* bytes, std::size_t length)
{
    if (m_vanished || !StillListed()) {
        m_vanished = true;
        return MMSYSERR_NODRIVER;
    }
    if (m_backEnd == RtMidiBackEnd::Jack && length > JackLargestMessage)
        return MMSYSERR_INVALPARAM;
    // Cleared after StillListed, whose enumeration may report to the same log, so that only the
    // send itself is judged.
    m_errors.Clear();
    m_midi->sendMessage(bytes, length);
    if (m_errors.Reported())
        return MMSYSERR_ERROR;
    WaitWireTime(length);
    return MMSYSERR_NOERROR;
}

void RtMidiOutput::Abort()
{
    {
        std::lock_guard lock(m_abortMutex);
        // Nothing sets this back, so later sends do not wait either.
        m_abort = true;
    }
    m_aborted.notify_all();
}

// Neither ALSA nor JACK tells a sender that its destination went away: the connection just
// disappears with it. So every send looks for the port in the current enumeration first.
bool RtMidiOutput::StillListed() { return FindPort(m_backEnd, RtMidiPortNames(*m_midi), m_key).has_value(); }

void RtMidiOutput::WaitWireTime(std::size_t length)
{
    // Three bytes of ten bits each at 31,250 baud take 960 microseconds. A fixed end time keeps
    // spurious wakeups from lengthening the wait.
    const auto done = std::chrono::steady_clock::now() + DinByteTime * static_cast<long>(length);
    std::unique_lock lock(m_abortMutex);
    m_aborted.wait_until(lock, done, [this] { return m_abort; });
}

} // namespace winmm
