#pragma once
// The tool's one client of a JACK server, shared by every port the jack driver opens. JACK wakes
// each active client once a period (every 5 ms or so), so all ports together cost one wake-up, and
// the client is active only while a port is open: listing ports, or a tool with no port open,
// costs none. Internal to winmm.

#include <jack/jack.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace winmm {

// A port of the client that moves its events in every process cycle while it is attached.
class JackCycleUser {
public:
    // JACK's process thread, once a cycle: must neither block for long nor call into the client.
    virtual void Process(jack_nframes_t frames) = 0;

protected:
    ~JackCycleUser() = default;
};

class JackClient {
public:
    // Connects to the running server as `name`; never starts one. Null when no server answers.
    static std::shared_ptr<JackClient> Connect(const char* name);
    ~JackClient();
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    // False once the server has shut the client down (it ended or was killed): every port of the
    // client is gone then, and the client is not to be used further. Any thread.
    bool Alive() const { return m_alive.load(); }
    jack_client_t* Handle() const { return m_client; }

    // Full names of the MIDI ports of other clients that have all of `flags` (JackPortIsOutput: the
    // ports the tool can listen to), in JACK's order. Any thread.
    std::vector<std::string> MidiPorts(unsigned long flags) const;
    bool Exists(const std::string& portName) const;

    // Registers a MIDI port of ours, called `name` or, when the client has one of that name,
    // `name` with a number; null when JACK refuses.
    jack_port_t* Register(const std::string& name, unsigned long flags);
    // The user takes part in every cycle from now on; the first one activates the client.
    // False when the client cannot be activated.
    bool Attach(JackCycleUser& user);
    // Once this returns, the user's Process neither runs nor is called again; the last one
    // deactivates the client.
    void Detach(JackCycleUser& user);

private:
    explicit JackClient(jack_client_t* client) : m_client(client) {}

    // JACK's process thread.
    static int Process(jack_nframes_t frames, void* client);
    // JACK's notification thread.
    static void ShutDown(jack_status_t code, const char* reason, void* client);

    jack_client_t* const m_client;
    std::atomic<bool> m_alive{true};

    std::mutex m_activation; // Attach and Detach, one at a time
    bool m_active = false;

    // Held by the process thread for a whole cycle, and by Attach and Detach only to change the list.
    std::mutex m_usersMutex;
    std::vector<JackCycleUser*> m_users;
};

} // namespace winmm
