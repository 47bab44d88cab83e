#pragma once
// What the scenarios of detection share: the instrument's clock period, and reading the status line.

#include "harness/status_texts.h"
#include "harness/updater_bench.h"

#include <chrono>
#include <string>

namespace detection {

// A tick counts a clock more than 250 ms old as lost, so with a 250 ms clock any tick that comes
// just before a clock a moment late sends the dialog back to StateNotFound. 240 ms lies inside the
// accepted window and keeps these roads free of that race; the unit tests pin the edges at exact ticks.
inline constexpr std::chrono::milliseconds SteadyClockPeriod{240};

inline bool ShowsStatus(const harness::UpdaterBench& bench, const std::string& text)
{
    return bench.MainDialog() != nullptr && bench.Status() == text;
}

inline bool ShowsFound(const harness::UpdaterBench& bench)
{
    return bench.MainDialog() != nullptr && bench.Status().rfind(harness::FoundPrefix, 0) == 0;
}

} // namespace detection
