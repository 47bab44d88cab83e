/*
 * Keeps the process-wide choice of MIDI driver in one atomic pointer, and answers with a driver
 * without ports while that pointer is null.
 */
#include "winmm/midi_driver.h"

#include <atomic>

namespace winmm {

namespace {

// Until a driver is chosen: no port to list or open.
class NoPorts final : public MidiDriver {
public:
    std::vector<PortDescription> ListInputs() override { return {}; }
    std::vector<PortDescription> ListOutputs() override { return {}; }
    MMRESULT OpenInput(UINT, InputSink&, std::unique_ptr<DriverInput>&) override { return MMSYSERR_BADDEVICEID; }
    MMRESULT OpenOutput(UINT, std::unique_ptr<DriverOutput>&) override { return MMSYSERR_BADDEVICEID; }
};

std::atomic<MidiDriver*> g_chosen{nullptr};

} // namespace

MidiDriver& CurrentDriver()
{
    static NoPorts noPorts;
    MidiDriver* chosen = g_chosen.load();
    return chosen != nullptr ? *chosen : noPorts;
}

// The driver is not owned here, so it must outlive its use; null brings back the empty driver.
void SetCurrentDriver(MidiDriver* driver) { g_chosen.store(driver); }

} // namespace winmm
