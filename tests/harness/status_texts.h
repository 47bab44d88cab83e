#pragma once
// The texts the main dialog's status line shows in the states that tests wait for.

#include <string>

namespace harness {

inline const std::string NotFoundText = "Korvane not found. Please turn your Korvane ON, select your MIDI ports above\n"
                                        "and connect your MIDI cables to the Korvane as shown";
inline const std::string IdentifyText = "NOTE: Firmware update required.";
inline const std::string FoundPrefix = "Found Korvane:";

} // namespace harness
