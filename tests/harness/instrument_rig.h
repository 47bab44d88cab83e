#pragma once
// The simulated instrument on virtual MIDI ports, as a test's bench: the tool's input port carries
// what the instrument sends, the tool's output port feeds the instrument. Ports are listed in this
// order: input 0 and output 0 are the instrument's, then the spare ports a test may switch to.

#include "simulator/simulated_korvane.h"
#include "testing/virtual_driver.h"

#include <atomic>
#include <string>

namespace harness {

inline const std::string InstrumentPortName = "Korvane KV512";
inline const std::string SparePortName = "Spare MIDI Port";

class InstrumentRig {
public:
    // Without spares the instrument's ports are the only ones.
    explicit InstrumentRig(bool withSparePorts = false);
    ~InstrumentRig();
    InstrumentRig(const InstrumentRig&) = delete;
    InstrumentRig& operator=(const InstrumentRig&) = delete;

    // The instrument's own USB cable pulled: both its ports vanish from the lists (the ports behind
    // them move up), as they do when such an instrument is switched off. Test thread.
    void Unplug();
    // Plugged in again: ports of the same names come back, at the end of the lists. Test thread.
    void PlugIn();

    winmm::VirtualPorts ports;
    winmm::VirtualInput& toolInput;   // the instrument's MIDI out, plugged into the tool (first plug)
    winmm::VirtualOutput& toolOutput; // the tool's MIDI out, plugged into the instrument (first plug)
    winmm::VirtualOutput* spareOutput = nullptr; // with spare ports: what reached the spare output
    // Timing clocks the instrument has put on its cable so far (written on its transmitter thread).
    std::atomic<int> clocksSent{0};

private:
    void Connect(winmm::VirtualOutput& fromTool);

    // The ports the instrument is plugged into now; the input is read on its transmitter thread.
    std::atomic<winmm::VirtualInput*> m_pluggedInput;
    winmm::VirtualOutput* m_pluggedOutput;

public:
    korvane::SimulatedKorvane instrument; // last: it sends through the members above
};

} // namespace harness
