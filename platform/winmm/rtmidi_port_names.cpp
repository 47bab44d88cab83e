/*
 * Turns RtMidi's port names into keys that survive renumbering, and keys back into current
 * positions. StablePortName cuts off the ALSA address; KeysOf numbers equal names in enumeration
 * order, and FindPort counts in the same order, so both must derive names alike.
 */
#include "winmm/rtmidi_port_names.h"

#include <charconv>
#include <map>

namespace winmm {

namespace {

// True only if the whole range is one number: "24" passes, "24a" does not. On false, value may
// still have been written.
bool ParseNumber(const std::string& text, std::size_t begin, std::size_t end, int& value)
{
    if (begin >= end)
        return false;
    const auto [rest, error] = std::from_chars(text.data() + begin, text.data() + end, value);
    return error == std::errc{} && rest == text.data() + end;
}

// Where the " client:port" suffix starts, or npos.
std::size_t AddressStart(const std::string& name)
{
    const std::size_t space = name.rfind(' ');
    if (space == std::string::npos)
        return std::string::npos;
    // Searching from the last space skips colons inside the name. In "A:B 24:0" the space is at 3
    // and the colon at 6, so 24 and 0 are parsed; in "A:B 1" no colon follows the last space, and
    // the result is npos.
    const std::size_t colon = name.find(':', space);
    int client = 0;
    int port = 0;
    if (colon == std::string::npos || !ParseNumber(name, space + 1, colon, client) ||
        !ParseNumber(name, colon + 1, name.size(), port))
        return std::string::npos;
    return space;
}

} // namespace

std::optional<AlsaAddress> AlsaAddressOf(const std::string& rtMidiName)
{
    const std::size_t start = AddressStart(rtMidiName);
    if (start == std::string::npos)
        return std::nullopt;
    const std::size_t colon = rtMidiName.find(':', start);
    AlsaAddress address;
    // The results need no check, as AddressStart has already parsed both numbers.
    ParseNumber(rtMidiName, start + 1, colon, address.client);
    ParseNumber(rtMidiName, colon + 1, rtMidiName.size(), address.port);
    return address;
}

std::string StablePortName(RtMidiBackEnd backEnd, const std::string& rtMidiName)
{
    if (backEnd != RtMidiBackEnd::Alsa)
        return rtMidiName;
    const std::size_t start = AddressStart(rtMidiName);
    return start == std::string::npos ? rtMidiName : rtMidiName.substr(0, start);
}

bool IsOwnPort(const std::string& stableName)
{
    const std::string client = RtMidiClientName;
    if (stableName.compare(0, client.size(), client) != 0)
        return false;
    // The character after the client name decides, so another client whose name merely begins the
    // same way, say with " 2" following, is still listed.
    const char next = stableName.size() > client.size() ? stableName[client.size()] : '\0';
    return next == ':' || next == '-';
}

std::vector<PortKey> KeysOf(RtMidiBackEnd backEnd, const std::vector<std::string>& rtMidiNames)
{
    std::vector<PortKey> keys;
    std::map<std::string, int> seen;
    for (const std::string& rtMidiName : rtMidiNames) {
        std::string name = StablePortName(backEnd, rtMidiName);
        if (IsOwnPort(name))
            continue;
        // Two ports of one name get occurrences 0 and 1. The count must be taken before name is
        // moved from.
        const int occurrence = seen[name]++;
        keys.push_back(PortKey{std::move(name), occurrence});
    }
    return keys;
}

std::optional<unsigned> FindPort(RtMidiBackEnd backEnd, const std::vector<std::string>& rtMidiNames, const PortKey& key)
{
    int seen = 0;
    for (unsigned position = 0; position < rtMidiNames.size(); ++position) {
        if (StablePortName(backEnd, rtMidiNames[position]) != key.name)
            continue;
        // For key X with occurrence 1 in the list X, Y, X, position 0 raises seen to 1 and
        // position 2 matches. Positions count the driver's own ports too, as RtMidi does.
        if (seen++ == key.occurrence)
            return position;
    }
    return std::nullopt;
}

} // namespace winmm
