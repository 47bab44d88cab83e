/*
 * Plays another program on JACK through two RtMidi virtual ports. Reappear makes both ports and
 * Vanish destroys them, and the constructor and destructor use the same pair. Collect runs on
 * JACK's thread and shares the received messages with the waiting test under the mutex. Send needs
 * a living port, so it must not be called between Vanish and Reappear.
 */
#include "jack_peer.h"

JackPeer::JackPeer(std::string name) : m_name(std::move(name)) { Reappear(); }

JackPeer::~JackPeer() { Vanish(); }

void JackPeer::Send(const Bytes& message) { m_toTool->sendMessage(&message); }

std::vector<Bytes> JackPeer::WaitForMessages(std::size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // After a time-out the list may be shorter than `count`, and it can be longer too.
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
}

void JackPeer::Reappear()
{
    m_toTool = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, m_name + " out");
    m_toTool->openVirtualPort("MIDI");
    m_fromTool = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, m_name + " in");
    // RtMidi by default drops SysEx, timing and active sensing, all of which the tests rely on.
    m_fromTool->ignoreTypes(false, false, false);
    // Set before the port opens, so the first message already reaches Collect.
    m_fromTool->setCallback(&JackPeer::Collect, this);
    m_fromTool->openVirtualPort("MIDI");
}

void JackPeer::Collect(double, std::vector<unsigned char>* message, void* peer)
{
    auto& self = *static_cast<JackPeer*>(peer);
    {
        std::lock_guard lock(self.m_mutex);
        if (*message == Bytes{0xFE})
            ++self.m_activeSensing;
        else
            self.m_received.push_back(*message);
    }
    self.m_arrived.notify_all();
}
