#include "winmm/jack_output.h"

#include "winmm/jack_port_link.h"

#include <jack/midiport.h>

#include <algorithm>
#include <chrono>

namespace winmm {

namespace {

using Clock = WireSchedule::Clock;

constexpr const char* OutputPortName = "MIDI Out";
// Messages waiting for their period; the sender waits out each one's wire time, so more than one
// waits only while JACK misses periods.
constexpr std::size_t RingSize = 64 * 1024;
// What JACK keeps in a period's buffer beside the bytes of one event.
constexpr std::size_t BufferBookkeeping = 256;
// Room for scheduling on a loaded machine, beyond the wire time itself.
constexpr std::chrono::milliseconds DrainMargin{1000};
// How often a wait looks again at what the process thread moves, which wakes nobody (it must not
// take a lock), and whether the server is still there.
constexpr std::chrono::milliseconds ProgressCheck{1};
constexpr std::chrono::milliseconds ServerCheck{50};
// Microseconds: the sender is back for the next message when one's wire time is over, so a start
// lies at most that far ahead; a start beyond this came from a clock that jumped.
constexpr jack_time_t FarthestLead = 1'000'000;

} // namespace

JackOutput::JackOutput(std::shared_ptr<JackClient> client, std::string peer)
    : m_client(std::move(client)), m_peer(std::move(peer)), m_ring(jack_ringbuffer_create(RingSize))
{
}

MMRESULT JackOutput::Open(std::shared_ptr<JackClient> client, const std::string& peer, std::function<void()> released,
                          std::unique_ptr<DriverOutput>& port)
{
    std::unique_ptr<JackOutput> opened(new JackOutput(std::move(client), peer));
    if (opened->m_ring == nullptr)
        return MMSYSERR_NOMEM;
    const std::size_t buffer = jack_port_type_get_buffer_size(opened->m_client->Handle(), JACK_DEFAULT_MIDI_TYPE);
    const std::size_t ring = jack_ringbuffer_write_space(opened->m_ring) - sizeof(Header);
    opened->m_largest = std::min(buffer > BufferBookkeeping ? buffer - BufferBookkeeping : 0, ring);
    const MMRESULT result = LinkPort(*opened->m_client, OutputPortName, JackPortIsOutput, peer, *opened, opened->m_port);
    if (result != MMSYSERR_NOERROR)
        return result;
    opened->m_released = std::move(released);
    port = std::move(opened);
    return MMSYSERR_NOERROR;
}

JackOutput::~JackOutput()
{
    if (m_port != nullptr) {
        // What waits for its period still goes out, aborted or not: the API hands a message back
        // as sent once its wire time is over, which may come before its period.
        const auto drained = Clock::now() + DinByteTime * static_cast<long>(jack_ringbuffer_read_space(m_ring)) + DrainMargin;
        WaitFor([this] { return jack_ringbuffer_read_space(m_ring) == 0; }, drained, Waiting::ThroughAbort, ProgressCheck);
        // A period's buffer keeps its last events until the port writes it again: two periods
        // that clear it, so that the peer does not hear the last message twice.
        m_closing = true;
        const std::uint32_t before = m_periods.load();
        WaitFor([&] { return m_periods.load() - before >= 2; }, Clock::now() + DrainMargin, Waiting::ThroughAbort,
                ProgressCheck);
        UnlinkPort(*m_client, *this, m_port);
    }
    if (m_ring != nullptr)
        jack_ringbuffer_free(m_ring);
    if (m_released)
        m_released();
}

MMRESULT JackOutput::Send(const unsigned char* bytes, std::size_t length)
{
    if (m_aborted || !m_client->Alive())
        return MMSYSERR_NODRIVER;
    if (m_vanished || PeerGone()) {
        m_vanished = true;
        return MMSYSERR_NODRIVER;
    }
    if (length > m_largest)
        return MMSYSERR_INVALPARAM;

    const Clock::time_point now = Clock::now();
    const std::size_t waiting = jack_ringbuffer_read_space(m_ring);
    const std::size_t needed = sizeof(Header) + length;
    if (!WaitFor([&] { return jack_ringbuffer_write_space(m_ring) >= needed; },
                 now + DinByteTime * static_cast<long>(waiting) + DrainMargin, Waiting::UntilAbort, ProgressCheck))
        return m_aborted || !m_client->Alive() ? MMSYSERR_NODRIVER : MIDIERR_NOTREADY;

    const WireSchedule::Slot slot = m_schedule.Next(Clock::now(), DinByteTime * static_cast<long>(length));
    const auto lead = std::chrono::duration_cast<std::chrono::microseconds>(slot.start - Clock::now()).count();
    // The start is kept in JACK's microseconds and placed into a period by the process thread:
    // PipeWire's JACK converts a time to frames off the process thread unreliably (right after
    // activation, and now and then a value about 2^31 frames ahead), which left a message waiting
    // for a period that never came and everything behind it with it.
    const std::int64_t start = static_cast<std::int64_t>(jack_get_time()) + lead;
    const Header header{static_cast<std::uint32_t>(length), static_cast<jack_time_t>(std::max<std::int64_t>(start, 0))};
    jack_ringbuffer_write(m_ring, reinterpret_cast<const char*>(&header), sizeof header);
    jack_ringbuffer_write(m_ring, reinterpret_cast<const char*>(bytes), length);

    WaitFor([&] { return Clock::now() >= slot.end; }, slot.end, Waiting::UntilAbort, ServerCheck);
    return MMSYSERR_NOERROR;
}

void JackOutput::Abort()
{
    {
        std::lock_guard lock(m_waitMutex);
        m_aborted = true;
    }
    m_wake.notify_all();
}

// Neither a vanished port nor a program that ended tells its peers: the connection just goes
// with it. A look-up of one name (no enumeration), and whether our connection to it is still
// there, since a port of the same name that came back is not connected to us.
bool JackOutput::PeerGone() const
{
    return !m_client->Exists(m_peer) || jack_port_connected_to(m_port, m_peer.c_str()) == 0;
}

template <class Done>
bool JackOutput::WaitFor(Done done, Clock::time_point deadline, Waiting waiting, Clock::duration lookAgain)
{
    std::unique_lock lock(m_waitMutex);
    for (;;) {
        if (done())
            return true;
        const Clock::time_point now = Clock::now();
        if ((m_aborted && waiting == Waiting::UntilAbort) || !m_client->Alive() || now >= deadline)
            return false;
        m_wake.wait_until(lock, std::min(deadline, now + lookAgain));
    }
}

void JackOutput::Process(jack_nframes_t frames)
{
    void* buffer = jack_port_get_buffer(m_port, frames);
    jack_midi_clear_buffer(buffer);
    if (m_closing)
        ++m_periods;
    // The period's window in microseconds, as the server ran it; without one every waiting message
    // is due now.
    jack_nframes_t periodFrame = 0;
    jack_time_t periodStart = 0;
    jack_time_t periodEnd = 0;
    float periodUsecs = 0;
    const bool windowed = jack_get_cycle_times(m_client->Handle(), &periodFrame, &periodStart, &periodEnd,
                                               &periodUsecs) == 0 &&
                          periodEnd > periodStart && frames > 0;
    jack_nframes_t earliest = 0; // JACK takes a period's events in the order of their frames
    Header header{};
    while (jack_ringbuffer_peek(m_ring, reinterpret_cast<char*>(&header), sizeof header) == sizeof header &&
           jack_ringbuffer_read_space(m_ring) >= sizeof header + header.length) {
        jack_nframes_t offset = 0;
        if (windowed && header.startUsecs > periodStart) {
            const jack_time_t into = header.startUsecs - periodStart;
            if (header.startUsecs < periodEnd)
                offset = static_cast<jack_nframes_t>(into * frames / (periodEnd - periodStart));
            else if (header.startUsecs - periodEnd <= FarthestLead)
                break; // its start lies in a later period
            // A start further ahead than any the schedule gives came from a clock that jumped: it is
            // due now rather than held back with everything behind it.
        }
        const jack_nframes_t at = std::max(earliest, offset);
        if (jack_midi_max_event_size(buffer) < header.length)
            break; // this period is full: the message waits for the next one
        jack_midi_data_t* data = jack_midi_event_reserve(buffer, at, header.length);
        if (data == nullptr)
            break;
        jack_ringbuffer_read_advance(m_ring, sizeof header);
        jack_ringbuffer_read(m_ring, reinterpret_cast<char*>(data), header.length);
        earliest = at;
    }
}

} // namespace winmm
