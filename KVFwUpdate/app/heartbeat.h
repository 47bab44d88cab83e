#pragma once
// The instrument's timing clock as a heartbeat: its period, tolerance and the dialog's tick.

#include "kernel/win_types.h"

inline constexpr DWORD ClockPeriodMs = 250;
inline constexpr DWORD ClockToleranceMs = 25;
// A tick finding more than this since the last clock counts the heartbeat as absent: two clock
// periods, so that a clock that comes a little late is not taken for a lost instrument. With the
// 300 ms tick, a switched-off instrument is still noticed within 800 ms.
inline constexpr DWORD ClockLossMs = 2 * ClockPeriodMs;
inline constexpr UINT_PTR TickTimerId = 0;
inline constexpr UINT TickPeriodMs = 300;
inline constexpr DWORD MidiStop = 0xFC;
inline constexpr unsigned char MidiTimingClock = 0xF8;

enum DeviceEvent : int {
    EventClock = 0, // a timing clock arrived (MIDI callback thread)
    EventTick = 1,  // the dialog's timer fired (UI thread)
};
