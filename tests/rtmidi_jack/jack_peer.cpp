/*
 * Moves whole MIDI messages between the test's thread and JACK's process callbacks. Outgoing ones
 * cross through a lock-free ring buffer with one writer and one reader; incoming ones are joined
 * on JACK's thread, then stored under a mutex, and a condition variable wakes the waiting test.
 * The ports must be stopped before the state their callbacks use is reset or destroyed.
 */
#include "jack_peer.h"

#include <jack/midiport.h>

#include <stdexcept>

namespace {
constexpr std::size_t OutgoingCapacity = 1 << 16;
}

JackPeer::Port::Port(const std::string& clientName, unsigned long flags, JackPeer& peer, Work work)
    : m_peer(peer), m_work(work)
{
    m_client = jack_client_open(clientName.c_str(), JackNoStartServer, nullptr);
    if (m_client == nullptr)
        throw std::runtime_error("the JACK server took no client " + clientName);
    m_port = jack_port_register(m_client, "MIDI", JACK_DEFAULT_MIDI_TYPE, flags, 0);
    // The process callback can run as soon as the client is active, so the port and the callback
    // are set up first and activation comes last.
    if (m_port == nullptr || jack_set_process_callback(m_client, &Port::Cycle, this) != 0 || jack_activate(m_client) != 0) {
        // A constructor that throws gets no destructor call, so the client has to be closed here.
        jack_client_close(m_client);
        throw std::runtime_error("the JACK server took no port for " + clientName);
    }
}

JackPeer::Port::~Port()
{
    // Deactivating first: once it returns, no period runs the process callback, and only then
    // does closing take the port away.
    jack_deactivate(m_client);
    jack_client_close(m_client);
}

int JackPeer::Port::Cycle(jack_nframes_t frames, void* port)
{
    auto& self = *static_cast<Port*>(port);
    (self.m_peer.*self.m_work)(jack_port_get_buffer(self.m_port, frames));
    return 0;
}

JackPeer::JackPeer(std::string name)
    : m_name(std::move(name)), m_outgoing(jack_ringbuffer_create(OutgoingCapacity), &jack_ringbuffer_free)
{
    if (!m_outgoing)
        throw std::runtime_error("no ring buffer");
    Reappear();
}

// The ports must go before the members are destroyed: the mutex and the received list are declared
// after them and would otherwise die first, under a running callback.
JackPeer::~JackPeer() { Vanish(); }

void JackPeer::Send(const Bytes& message)
{
    const std::size_t size = message.size();
    // Room for length and bytes is checked together, so a refused message leaves no lone length in
    // the queue.
    if (message.empty() || jack_ringbuffer_write_space(m_outgoing.get()) < sizeof size + size)
        throw std::length_error("a message the peer cannot send");
    jack_ringbuffer_write(m_outgoing.get(), reinterpret_cast<const char*>(&size), sizeof size);
    jack_ringbuffer_write(m_outgoing.get(), reinterpret_cast<const char*>(message.data()), size);
}

void JackPeer::SendPending(void* buffer)
{
    // JACK requires an output port's buffer to be cleared every period, even when nothing is sent.
    jack_midi_clear_buffer(buffer);
    jack_ringbuffer_t* outgoing = m_outgoing.get();
    std::size_t size = 0;
    while (jack_ringbuffer_read_space(outgoing) >= sizeof size) {
        // Only peeked: if either break below is taken, the length is still there for the next
        // period.
        jack_ringbuffer_peek(outgoing, reinterpret_cast<char*>(&size), sizeof size);
        // Send writes the length and the bytes one after the other; the bytes may be on their way.
        if (jack_ringbuffer_read_space(outgoing) < sizeof size + size)
            break;
        jack_midi_data_t* event = jack_midi_event_reserve(buffer, 0, size);
        if (event == nullptr)
            break; // this period is full; the rest goes in the next
        jack_ringbuffer_read_advance(outgoing, sizeof size);
        jack_ringbuffer_read(outgoing, reinterpret_cast<char*>(event), size);
    }
}

void JackPeer::Receive(void* buffer)
{
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    for (jack_nframes_t index = 0; index < count; ++index) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, index) == 0 && event.size > 0)
            Arrived(event.buffer, event.size);
    }
}

void JackPeer::Arrived(const unsigned char* bytes, std::size_t size)
{
    // A system exclusive message may come in several events: it is one message once its end is in.
    if (bytes[0] == 0xF0 || !m_partial.empty()) {
        // F0 01 then 02 F7 is stored as one message, F0 01 02 F7; the first piece ends in 01 and
        // returns early.
        m_partial.insert(m_partial.end(), bytes, bytes + size);
        if (m_partial.back() != 0xF7)
            return;
    }
    Bytes message = m_partial.empty() ? Bytes(bytes, bytes + size) : std::move(m_partial);
    m_partial.clear();
    {
        std::lock_guard lock(m_mutex);
        if (message == Bytes{0xFE})
            ++m_activeSensing;
        else
            m_received.push_back(std::move(message));
    }
    m_arrived.notify_all();
}

std::vector<Bytes> JackPeer::WaitForMessages(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The list is never emptied, so count covers everything since the peer was made; on a time-out
    // the shorter list is returned.
    m_arrived.wait_for(lock, timeout, [&] { return m_received.size() >= count; });
    return m_received;
}

std::size_t JackPeer::ActiveSensingCount()
{
    std::lock_guard lock(m_mutex);
    return m_activeSensing;
}

void JackPeer::Vanish()
{
    m_toTool.reset();
    m_fromTool.reset();
    // What was not sent goes with the ports.
    jack_ringbuffer_reset(m_outgoing.get());
    m_partial.clear();
}

void JackPeer::Reappear()
{
    m_toTool = std::make_unique<Port>(m_name + " out", JackPortIsOutput, *this, &JackPeer::SendPending);
    m_fromTool = std::make_unique<Port>(m_name + " in", JackPortIsInput, *this, &JackPeer::Receive);
}
