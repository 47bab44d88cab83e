/*
 * Lists MIDI ports through two long-lived RtMidi objects, one per direction, and opens a port by
 * the key stored at the position the caller gives. Listing replaces the stored keys; opening reads
 * them and reserves the key in m_open before it connects. A failed connection gives the key back
 * at once, an opened port gives it back through its releaser when it is destroyed. A single mutex
 * guards the lists, the listers and the reservations.
 */
#include "winmm/rtmidi_driver.h"

#include "winmm/alsa_port_technology.h"
#include "winmm/jack_server_probe.h"
#include "winmm/midi_library_output.h"
#include "winmm/rtmidi_enumeration.h"
#include "winmm/rtmidi_error_log.h"
#include "winmm/rtmidi_input.h"
#include "winmm/rtmidi_output.h"

namespace winmm {

namespace {

// Makes an RtMidi object for listing; null when the back end cannot be reached now (no sequencer,
// no JACK server). The driver tries again at each list, so a server started later is found.
template <class Midi>
std::unique_ptr<Midi> MakeLister(RtMidiBackEnd backEnd, RtMidiErrorLog& errors)
{
    // RtMidi's JACK objects connect on first use, not when made, so without this check a lister
    // would exist with no server behind it.
    if (backEnd == RtMidiBackEnd::Jack && !JackServerAnswers())
        return nullptr;
    try {
        auto lister = std::make_unique<Midi>(RtMidiApiOf(backEnd), RtMidiClientName);
        // The log is attached after construction, so a failure in the constructor still arrives as
        // an exception, caught below.
        errors.Attach(*lister);
        return lister;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

} // namespace

RtMidiDriver& RtMidiDriver::Instance()
{
    // Built at the first call; the back end stays the same from then on, even if the environment
    // changes.
    static RtMidiDriver driver(CurrentRtMidiBackEnd());
    return driver;
}

RtMidiDriver::RtMidiDriver(RtMidiBackEnd backEnd) : m_backEnd(backEnd), m_listerErrors(std::make_unique<RtMidiErrorLog>())
{
    SilenceMidiLibraries();
    MakeMissingListers();
}

RtMidiDriver::~RtMidiDriver() = default;

bool RtMidiDriver::Answers()
{
    std::lock_guard lock(m_mutex);
    MakeMissingListers();
    if (m_inputLister == nullptr)
        return false;
    // Counting connects (JACK), and reports when nothing answers.
    m_listerErrors->Clear();
    // The count is ignored: zero ports still means that the system answered.
    m_inputLister->getPortCount();
    return !m_listerErrors->Reported();
}

std::vector<PortDescription> RtMidiDriver::ListInputs()
{
    std::lock_guard lock(m_mutex);
    TakeInputList();
    std::vector<PortDescription> list;
    for (const Listed& port : m_inputs)
        list.push_back(PortDescription{port.key.name, MOD_MIDIPORT});
    return list;
}

std::vector<PortDescription> RtMidiDriver::ListOutputs()
{
    std::lock_guard lock(m_mutex);
    TakeOutputList();
    std::vector<PortDescription> list;
    for (const Listed& port : m_outputs)
        list.push_back(PortDescription{port.key.name, port.technology});
    return list;
}

MMRESULT RtMidiDriver::OpenInput(UINT id, InputSink& sink, std::unique_ptr<DriverInput>& port)
{
    std::lock_guard lock(m_mutex);
    // The ids belong to the stored list, so it is not refreshed here: that could renumber ports
    // behind the caller's back. Only an open with no listing before it takes one.
    if (!m_inputsTaken)
        TakeInputList();
    PortKey key;
    if (const MMRESULT refused = Claim(Direction::In, id, key); refused != MMSYSERR_NOERROR)
        return refused;
    const MMRESULT result = RtMidiInput::Open(m_backEnd, key, sink, Releaser(Direction::In, key), port);
    // Erased directly, as the releaser would lock m_mutex, which is already held. A failed Open
    // never runs the releaser it was given.
    if (result != MMSYSERR_NOERROR)
        m_open.erase({Direction::In, key});
    return result;
}

MMRESULT RtMidiDriver::OpenOutput(UINT id, std::unique_ptr<DriverOutput>& port)
{
    std::lock_guard lock(m_mutex);
    if (!m_outputsTaken)
        TakeOutputList();
    PortKey key;
    if (const MMRESULT refused = Claim(Direction::Out, id, key); refused != MMSYSERR_NOERROR)
        return refused;
    const MMRESULT result = RtMidiOutput::Open(m_backEnd, key, Releaser(Direction::Out, key), port);
    if (result != MMSYSERR_NOERROR)
        m_open.erase({Direction::Out, key});
    return result;
}

void RtMidiDriver::MakeMissingListers()
{
    if (m_inputLister == nullptr)
        m_inputLister = MakeLister<RtMidiIn>(m_backEnd, *m_listerErrors);
    if (m_outputLister == nullptr)
        m_outputLister = MakeLister<RtMidiOut>(m_backEnd, *m_listerErrors);
}

void RtMidiDriver::TakeInputList()
{
    m_inputs.clear();
    // Set before the lister is checked, so an empty list counts as taken too and a later open
    // answers MMSYSERR_BADDEVICEID without listing again.
    m_inputsTaken = true;
    MakeMissingListers();
    if (m_inputLister == nullptr)
        return;
    for (PortKey& key : KeysOf(m_backEnd, RtMidiPortNames(*m_inputLister)))
        m_inputs.push_back(Listed{std::move(key), MOD_MIDIPORT});
}

void RtMidiDriver::TakeOutputList()
{
    m_outputs.clear();
    m_outputsTaken = true;
    MakeMissingListers();
    if (m_outputLister == nullptr)
        return;
    const std::vector<std::string> names = RtMidiPortNames(*m_outputLister);
    std::optional<AlsaPortTypes> alsaTypes;
    if (m_backEnd == RtMidiBackEnd::Alsa)
        alsaTypes.emplace();
    for (PortKey& key : KeysOf(m_backEnd, names)) {
        WORD technology = MOD_MIDIPORT;
        if (alsaTypes) {
            // The key carries no ALSA address, so its full name is looked up in the same snapshot:
            // "KV512:KV512 MIDI 1", occurrence 0, leads back to "KV512:KV512 MIDI 1 24:0" and so
            // to client 24, port 0. If any step finds nothing, the technology stays MOD_MIDIPORT.
            const std::optional<unsigned> position = FindPort(m_backEnd, names, key);
            const std::optional<AlsaAddress> address = position ? AlsaAddressOf(names[*position]) : std::nullopt;
            if (const std::optional<unsigned> type = address ? alsaTypes->TypeOf(*address) : std::nullopt)
                technology = TechnologyOfAlsaPortType(*type);
        }
        m_outputs.push_back(Listed{std::move(key), technology});
    }
}

MMRESULT RtMidiDriver::Claim(Direction direction, UINT id, PortKey& key)
{
    const std::vector<Listed>& listed = direction == Direction::In ? m_inputs : m_outputs;
    if (id >= listed.size())
        return MMSYSERR_BADDEVICEID;
    key = listed[id].key;
    // The insertion is both test and reservation. The direction is part of the entry, so an input
    // and an output of one name can be open together.
    if (!m_open.insert({direction, key}).second)
        return MMSYSERR_ALLOCATED;
    return MMSYSERR_NOERROR;
}

std::function<void()> RtMidiDriver::Releaser(Direction direction, PortKey key)
{
    // Holds this, so the driver must outlive the ports it opened. It must not run on a thread that
    // already holds m_mutex.
    return [this, direction, key = std::move(key)] {
        std::lock_guard lock(m_mutex);
        m_open.erase({direction, key});
    };
}

} // namespace winmm
