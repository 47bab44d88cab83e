/*
 * Keeps the process-wide choice of MIDI driver in an atomic pointer it does not own; null selects
 * the virtual driver.
 */
#include "winmm/midi_driver.h"
#include "winmm/virtual_driver.h"

#include <atomic>

namespace winmm {

namespace {
std::atomic<MidiDriver*> g_chosen{nullptr};
}

MidiDriver& CurrentDriver()
{
    // Read once, so the test and the dereference use the same pointer.
    MidiDriver* chosen = g_chosen.load();
    return chosen != nullptr ? *chosen : VirtualDriver::Instance();
}

void SetCurrentDriver(MidiDriver* driver) { g_chosen.store(driver); }

} // namespace winmm
