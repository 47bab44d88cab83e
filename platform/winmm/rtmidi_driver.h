#pragma once
// The rtmidi driver: the real MIDI ports of the machine through RtMidi, on the ALSA sequencer
// (USB MIDI interfaces, an instrument's own USB port, other programs' ports) or on JACK / PipeWire
// (winmm/rtmidi_api_choice.h). The application chooses it at its start; tests choose the virtual
// driver, or make one of these on a JACK server of their own.
//
// A device id is a position in the list the driver gave when the ports were last counted
// (midi*GetNumDevs, midi*GetDevCapsA); opening an id opens the port of that name, wherever RtMidi
// numbers it now, so a port that came or went in between does not make an id open another port.
// The driver's own ports never appear in the lists. Each open port is one RtMidi client of its own,
// named "Quellin Studio"; a port open already in this process answers MMSYSERR_ALLOCATED (ALSA and
// JACK let other programs share a port, so that cannot be seen).

#include "winmm/midi_driver.h"
#include "winmm/rtmidi_api_choice.h"
#include "winmm/rtmidi_port_names.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

class RtMidiIn;
class RtMidiOut;

namespace winmm {

class RtMidiErrorLog;

class RtMidiDriver final : public MidiDriver {
public:
    // The driver of this process, on the back end its environment chooses.
    static RtMidiDriver& Instance();

    explicit RtMidiDriver(RtMidiBackEnd backEnd);
    ~RtMidiDriver() override;
    RtMidiDriver(const RtMidiDriver&) = delete;
    RtMidiDriver& operator=(const RtMidiDriver&) = delete;

    RtMidiBackEnd BackEnd() const { return m_backEnd; }
    // Whether the back end's MIDI system can be reached now (the ALSA sequencer opened, a JACK
    // server running). Any thread.
    bool Answers();

    // Any thread.
    std::vector<PortDescription> ListInputs() override;
    std::vector<PortDescription> ListOutputs() override;
    MMRESULT OpenInput(UINT id, InputSink& sink, std::unique_ptr<DriverInput>& port) override;
    MMRESULT OpenOutput(UINT id, std::unique_ptr<DriverOutput>& port) override;

private:
    struct Listed {
        PortKey key;
        WORD technology = MOD_MIDIPORT;
    };
    enum class Direction { In, Out };

    // Under m_mutex.
    void MakeMissingListers();
    void TakeInputList();
    void TakeOutputList();
    // The key of a listed id that is not open yet, or the result code that says why there is none.
    MMRESULT Claim(Direction direction, UINT id, PortKey& key);
    std::function<void()> Releaser(Direction direction, PortKey key);

    const RtMidiBackEnd m_backEnd;
    std::mutex m_mutex;
    // Takes what the listers report, unread: a list that cannot be taken is empty. Before them,
    // as they report to it until their end.
    std::unique_ptr<RtMidiErrorLog> m_listerErrors;
    std::unique_ptr<RtMidiIn> m_inputLister;         // null while the MIDI system cannot be reached
    std::unique_ptr<RtMidiOut> m_outputLister;
    std::vector<Listed> m_inputs;
    std::vector<Listed> m_outputs;
    bool m_inputsTaken = false;
    bool m_outputsTaken = false;
    std::set<std::pair<Direction, PortKey>> m_open;
};

} // namespace winmm
