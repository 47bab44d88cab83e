/*
 * Shares one JACK client among several users of its process cycle. Connect opens the client and
 * installs the callbacks; the first Attach activates it, Process then calls each attached user
 * once per cycle, and the last Detach deactivates it.
 */
#include "winmm/jack_client.h"

#include "winmm/midi_library_output.h"

#include <algorithm>

namespace winmm {

std::shared_ptr<JackClient> JackClient::Connect(const char* name)
{
    // libjack would print a server that does not answer, a refused connection; the driver answers
    // result codes instead.
    SilenceMidiLibraries();
    jack_status_t status{};
    jack_client_t* handle = jack_client_open(name, JackNoStartServer, &status);
    if (handle == nullptr)
        return nullptr;
    std::shared_ptr<JackClient> client(new JackClient(handle));
    // JACK gets a bare pointer that holds no share of the object; the destructor closes the client
    // before the object is gone.
    jack_set_process_callback(handle, &JackClient::Process, client.get());
    jack_on_info_shutdown(handle, &JackClient::ShutDown, client.get());
    return client;
}

JackClient::~JackClient() { jack_client_close(m_client); }

std::vector<std::string> JackClient::MidiPorts(unsigned long flags) const
{
    std::vector<std::string> names;
    if (!Alive())
        return names;
    // The colon belongs to the prefix: without it a client named "app" would also hide the ports
    // of "app2".
    const std::string own = std::string(jack_get_client_name(m_client)) + ":";
    const char** ports = jack_get_ports(m_client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    for (const char** port = ports; port != nullptr && *port != nullptr; ++port)
        if (std::string_view(*port).substr(0, own.size()) != own)
            names.emplace_back(*port);
    jack_free(ports);
    return names;
}

bool JackClient::Exists(const std::string& portName) const
{
    return Alive() && jack_port_by_name(m_client, portName.c_str()) != nullptr;
}

jack_port_t* JackClient::Register(const std::string& name, unsigned long flags)
{
    if (!Alive())
        return nullptr;
    // A taken name gets a number: "in", then "in 2", up to "in 16", after which the result is
    // null.
    for (int number = 1; number <= 16; ++number) {
        const std::string tried = number == 1 ? name : name + " " + std::to_string(number);
        if (jack_port_by_name(m_client, (std::string(jack_get_client_name(m_client)) + ":" + tried).c_str()) != nullptr)
            continue;
        return jack_port_register(m_client, tried.c_str(), JACK_DEFAULT_MIDI_TYPE, flags, 0);
    }
    return nullptr;
}

bool JackClient::Attach(JackCycleUser& user)
{
    // Held throughout, so a last Detach cannot deactivate the client between the activation here
    // and the new entry in the list.
    std::lock_guard activation(m_activation);
    if (!m_active) {
        if (!Alive() || jack_activate(m_client) != 0)
            return false;
        m_active = true;
    }
    std::lock_guard users(m_usersMutex);
    m_users.push_back(&user);
    return true;
}

void JackClient::Detach(JackCycleUser& user)
{
    std::lock_guard activation(m_activation);
    bool last = false;
    {
        std::lock_guard users(m_usersMutex);
        // Process holds m_usersMutex for its whole loop, so after this no call into the user is
        // running or will follow.
        std::erase(m_users, &user);
        last = m_users.empty();
    }
    if (last && m_active) {
        // Done with m_usersMutex released, because a cycle still running needs it to finish.
        if (Alive())
            jack_deactivate(m_client);
        m_active = false;
    }
}

int JackClient::Process(jack_nframes_t frames, void* client)
{
    auto& self = *static_cast<JackClient*>(client);
    std::lock_guard users(self.m_usersMutex);
    for (JackCycleUser* user : self.m_users)
        user->Process(frames);
    return 0;
}

// Only sets the flag; the handle itself is still closed by the destructor.
void JackClient::ShutDown(jack_status_t, const char*, void* client) { static_cast<JackClient*>(client)->m_alive = false; }

} // namespace winmm
