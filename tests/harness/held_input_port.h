#pragma once
// An input port that another program holds: opened through the MIDI API for as long as the object
// lives, so the updater's own open of it is refused as a port in use. Nothing is started, so
// nothing is delivered to it. Test's thread only.

#include "winmm/midi_types.h"

namespace harness {

class InputPortHeldElsewhere {
public:
    // Throws std::runtime_error when the port cannot be opened.
    explicit InputPortHeldElsewhere(UINT deviceId);
    ~InputPortHeldElsewhere();
    InputPortHeldElsewhere(const InputPortHeldElsewhere&) = delete;
    InputPortHeldElsewhere& operator=(const InputPortHeldElsewhere&) = delete;

private:
    HMIDIIN m_handle = nullptr;
};

} // namespace harness
