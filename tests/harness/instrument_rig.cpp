#include "harness/instrument_rig.h"

namespace harness {

InstrumentRig::InstrumentRig(bool withSparePorts)
    : toolInput(ports.AddInput(InstrumentPortName)),
      toolOutput(ports.AddOutput(InstrumentPortName)),
      instrument([this](const korvane::Message& message) {
          if (message.size() == 1 && message[0] == korvane::TimingClock)
              ++clocksSent;
          toolInput.Inject(message);
      })
{
    toolOutput.SetReceiver([this](const winmm::MidiBytes& message) { instrument.Receive(message); });
    if (withSparePorts) {
        ports.AddInput(SparePortName);
        spareOutput = &ports.AddOutput(SparePortName);
    }
}

InstrumentRig::~InstrumentRig()
{
    // Nothing more may reach a port that the fixture is about to take away.
    instrument.PowerOff();
}

} // namespace harness
