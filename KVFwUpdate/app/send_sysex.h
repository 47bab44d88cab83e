#pragma once
// Hands one system-exclusive message to the output port; the port keeps its own copy.

#include "app/sysex_message.h"
#include "midi/MIDIOutDevice.h"

inline void SendSysEx(CMIDIOutDevice& output, const SysExMessage& message)
{
    output.SendLongMessage(reinterpret_cast<const char*>(message.data()), static_cast<DWORD>(message.size()));
}
