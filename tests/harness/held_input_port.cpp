#include "harness/held_input_port.h"

#include "winmm/midi_api.h"

#include <stdexcept>
#include <string>

namespace harness {

namespace {
// The port's system thread; the port is never started, so nothing but open and close comes.
void IgnoreInput(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}
} // namespace

InputPortHeldElsewhere::InputPortHeldElsewhere(UINT deviceId)
{
    const auto callback = reinterpret_cast<DWORD_PTR>(&IgnoreInput);
    const MMRESULT result = midiInOpen(&m_handle, deviceId, callback, 0, CALLBACK_FUNCTION);
    if (result != MMSYSERR_NOERROR)
        throw std::runtime_error("cannot hold input port " + std::to_string(deviceId) + ": result " +
                                 std::to_string(result));
}

InputPortHeldElsewhere::~InputPortHeldElsewhere() { midiInClose(m_handle); }

} // namespace harness
