#pragma once
// How the rtmidi driver names ports and finds them again. RtMidi numbers ports by their position in
// its enumeration of the moment, which changes whenever a port comes or goes; the driver therefore
// keeps the names of the list it last gave the API and opens a port by its name. Internal to winmm.

#include "winmm/rtmidi_api_choice.h"

#include <compare>
#include <optional>
#include <string>
#include <vector>

namespace winmm {

// Client name of the ports the driver opens; its own ports are never listed.
inline constexpr const char* RtMidiClientName = "Quellin Studio";

// An ALSA sequencer address, as RtMidi appends it to ALSA port names ("KV512:KV512 MIDI 1 24:0").
struct AlsaAddress {
    int client = 0;
    int port = 0;
};
std::optional<AlsaAddress> AlsaAddressOf(const std::string& rtMidiName);

// The name the port is listed and found by: RtMidi's name without an ALSA address, which changes
// when a USB device is plugged in again, so that the same device is found again after a replug.
std::string StablePortName(RtMidiBackEnd backEnd, const std::string& rtMidiName);

// True for ports of the driver's own client (also JACK's renamed "Quellin Studio-01"); the tool
// never talks to itself, and its open ports must not shift the ids of the others.
bool IsOwnPort(const std::string& stableName);

// A listed port: its stable name, and which one of the ports of that name it is (two identical
// interfaces give two ports of one name).
struct PortKey {
    std::string name;
    int occurrence = 0;
    auto operator<=>(const PortKey&) const = default;
};

// The keys of RtMidi's ports in enumeration order, the driver's own left out.
std::vector<PortKey> KeysOf(RtMidiBackEnd backEnd, const std::vector<std::string>& rtMidiNames);

// RtMidi's position of the port with this key in an enumeration, if it is there.
std::optional<unsigned> FindPort(RtMidiBackEnd backEnd, const std::vector<std::string>& rtMidiNames, const PortKey& key);

} // namespace winmm
