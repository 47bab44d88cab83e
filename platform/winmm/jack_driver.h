#pragma once
// The jack driver: the MIDI ports of a JACK server (also PipeWire's JACK), straight on libjack.
// Every port the tool opens is a port of its one JACK client "Quellin Studio", which JACK wakes
// once a period only while a port is open. Output keeps to a DIN cable's pace and loses nothing
// when JACK misses periods on a loaded machine: what does not fit waits for the next period.
//
// A device id is a position in the list the driver gave when the ports were last counted
// (midi*GetNumDevs, midi*GetDevCapsA); opening an id opens the port of that name, wherever JACK
// lists it now. The tool's own ports never appear in the lists. A port open already in this
// process answers MMSYSERR_ALLOCATED (JACK lets other programs share a port, so that cannot be
// seen). Without a running server the lists are empty; a server started later is found at the
// next count.

#include "winmm/jack_client.h"
#include "winmm/midi_driver.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace winmm {

class JackDriver final : public MidiDriver {
public:
    // The driver of this process.
    static JackDriver& Instance();

    JackDriver() = default;
    ~JackDriver() override;
    JackDriver(const JackDriver&) = delete;
    JackDriver& operator=(const JackDriver&) = delete;

    // Any thread.
    std::vector<PortDescription> ListInputs() override;
    std::vector<PortDescription> ListOutputs() override;
    MMRESULT OpenInput(UINT id, InputSink& sink, std::unique_ptr<DriverInput>& port) override;
    MMRESULT OpenOutput(UINT id, std::unique_ptr<DriverOutput>& port) override;

private:
    enum class Direction { In, Out };

    // Under m_mutex.
    // The client, connected anew when there is none yet or its server has gone; null when no
    // server answers.
    std::shared_ptr<JackClient> Client();
    std::vector<std::string>& Listed(Direction direction);
    void TakeList(Direction direction);
    // The name of a listed id that is not open yet, or the result code that says why there is none.
    MMRESULT Claim(Direction direction, UINT id, std::string& name);
    std::function<void()> Releaser(Direction direction, std::string name);

    std::mutex m_mutex;
    std::shared_ptr<JackClient> m_client;
    std::vector<std::string> m_inputs;  // full JACK port names, as last counted
    std::vector<std::string> m_outputs;
    bool m_inputsTaken = false;
    bool m_outputsTaken = false;
    std::set<std::pair<Direction, std::string>> m_open;
};

} // namespace winmm
