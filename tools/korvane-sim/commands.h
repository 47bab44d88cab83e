#pragma once
// The simulator's terminal interface: one command a line, one reply a line, so that a person can
// type at it and a script can drive it through a pipe. Runs on the program's main thread.

#include "simulator/simulated_korvane.h"

#include <iosfwd>
#include <string>

namespace korvane {

// The commands and what they do, as `help` shows them.
extern const char* const CommandHelp;

// Carries out one line and writes its reply. False for `quit`.
bool RunCommand(SimulatedKorvane& instrument, const std::string& line, std::ostream& reply);

} // namespace korvane
