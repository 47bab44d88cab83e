#pragma once
// The far side of the tool's ports on JACK: another program's two ports, one that sends toward
// the tool and one that takes what the tool sends. Made and used on the test's thread; what
// arrives is collected on JACK's thread.
//
// Written on libjack itself rather than on RtMidi: RtMidi's JACK ports unregister their port while
// their client is still active, and libjack then now and again crashes on the client's own
// thread. Each port here stops its client before the port goes away.

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

class JackPeer {
public:
    // Each port is a JACK client of its own: "<name> out:MIDI" toward the tool, "<name> in:MIDI"
    // from it.
    explicit JackPeer(std::string name);
    ~JackPeer();

    std::string ToToolName() const { return m_name + " out:MIDI"; }
    std::string FromToolName() const { return m_name + " in:MIDI"; }

    // Goes out in the next period; the ports must be there.
    void Send(const Bytes& message);

    // The messages the tool sent, oldest first, waiting until `count` have come or the time-out.
    // Active sensing (the tests' probe) is only counted.
    std::vector<Bytes> WaitForMessages(std::size_t count, std::chrono::milliseconds timeout);
    std::size_t ActiveSensingCount();

    // The two ports go away, as when the program ends or the cable is pulled; Reappear brings
    // ports of the same names back.
    void Vanish();
    void Reappear();

private:
    // What a port does with its buffer in each period, on JACK's thread.
    using Work = void (JackPeer::*)(void* buffer);

    // One client with one MIDI port, active from its making to its end.
    class Port {
    public:
        Port(const std::string& clientName, unsigned long flags, JackPeer& peer, Work work);
        ~Port();
        Port(const Port&) = delete;
        Port& operator=(const Port&) = delete;

    private:
        static int Cycle(jack_nframes_t frames, void* port);

        JackPeer& m_peer;
        const Work m_work;
        jack_client_t* m_client = nullptr;
        jack_port_t* m_port = nullptr;
    };

    void SendPending(void* buffer);
    void Receive(void* buffer);
    void Arrived(const unsigned char* bytes, std::size_t size);

    const std::string m_name;
    // Messages on their way out, each as its length then its bytes: written by Send, read on
    // JACK's thread.
    std::unique_ptr<jack_ringbuffer_t, void (*)(jack_ringbuffer_t*)> m_outgoing;
    std::unique_ptr<Port> m_toTool;
    std::unique_ptr<Port> m_fromTool;
    // A system exclusive message JACK delivered in pieces, until its end comes; JACK's thread only.
    Bytes m_partial;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<Bytes> m_received;
    std::size_t m_activeSensing = 0;
};
