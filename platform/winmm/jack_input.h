#pragma once
// An input port of the jack driver: a port of the tool's one JACK client, connected to the other
// program's port, that passes every event up in the process cycle it arrives in. Internal to winmm.

#include "winmm/jack_client.h"
#include "winmm/midi_driver.h"

#include <functional>
#include <memory>
#include <string>

namespace winmm {

class JackInput final : public DriverInput, private JackCycleUser {
public:
    // Connects to the JACK port of that full name. MMSYSERR_BADDEVICEID when it is no longer there,
    // MMSYSERR_NODRIVER when JACK refuses. released runs once an opened port is closed again.
    static MMRESULT Open(std::shared_ptr<JackClient> client, const std::string& peer, InputSink& sink,
                         std::function<void()> released, std::unique_ptr<DriverInput>& port);
    // Once this returns, no delivery runs.
    ~JackInput() override;

private:
    JackInput(std::shared_ptr<JackClient> client, InputSink& sink) : m_client(std::move(client)), m_sink(sink) {}

    // JACK's process thread: each event of the cycle, whole, as the sender wrote it.
    void Process(jack_nframes_t frames) override;

    const std::shared_ptr<JackClient> m_client;
    InputSink& m_sink;
    jack_port_t* m_port = nullptr;
    std::function<void()> m_released;
};

} // namespace winmm
