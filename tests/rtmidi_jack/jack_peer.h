#pragma once
// The far side of the tool's ports on JACK: another program's two RtMidi virtual ports, one that
// sends toward the tool and one that takes what the tool sends. Made and used on the test's
// thread; what arrives is collected on JACK's thread.

#include <RtMidi.h>

#include <chrono>
#include <condition_variable>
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
    static void Collect(double, std::vector<unsigned char>* message, void* peer);

    const std::string m_name;
    std::unique_ptr<RtMidiOut> m_toTool;
    std::unique_ptr<RtMidiIn> m_fromTool;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<Bytes> m_received;
    std::size_t m_activeSensing = 0;
};
