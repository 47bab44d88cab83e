/*
 * Reads a line word by word and turns it into calls on the simulated instrument. RunCommand picks
 * a branch by the first word and hands the same word stream on to ReadNumber, SetFault or the file
 * name read, which take up where it stopped. Many commands end in the shared ok or error reply,
 * while others, such as status or a failed save, return before it. Nothing is kept here between
 * lines.
 */
#include "commands.h"

#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace korvane {

const char* const CommandHelp = R"(Commands:
  on | off              switch the instrument on or off
  hold | release        hold or release [ Write ] (hold, then on: boot mode for a firmware update)
  clock MS [JITTER]     timing clock every MS milliseconds, +-JITTER (250 0 is the instrument's own)
  silent | loud         send nothing at all, as with a pulled cable / send again
  fault none            answer dump requests with the whole memory
  fault silence         answer dump requests with nothing
  fault missing BLOCK   leave the numbered block BLOCK (0-223) out of the dump
  fault noend           leave the end marker out of the dump
  fault early BLOCK     end the dump after block BLOCK
  fill SEED             fill the memory with another pattern (SEED: a number)
  save FILE             write the memory as a backup file, as a complete backup holds it
  status                show what the instrument is doing and what it received
  help                  show this text
  quit                  end the simulator)";

namespace {

// Both bounds are included. A missing or non-numeric word fails the extraction. Words after the
// number are not examined, so "fill 7 x" fills with 7.
bool ReadNumber(std::istringstream& words, long& number, long low, long high)
{
    return static_cast<bool>(words >> number) && number >= low && number <= high;
}

bool SaveMemory(const SimulatedKorvane& instrument, const std::string& path)
{
    // An existing file is emptied before the dump is written. If opening fails, the writes do
    // nothing and the stream stays failed.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    for (const Message& message : instrument.MemoryDump())
        file.write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
    // Flushing here brings out errors in bytes still buffered, such as a full disk, before the
    // result is taken.
    return static_cast<bool>(file.flush());
}

void ReportStatus(const SimulatedKorvane& instrument, std::ostream& reply)
{
    const char* mode = !instrument.IsPoweredOn() ? "off" : instrument.InBootMode() ? "on, in boot mode" : "on, running";
    // The width covers the firmware number only, so 0x12 shows as 0012. Hex would stay in force
    // without std::dec, and 26 messages would read as 1a.
    reply << "power " << mode << ", [ Write ] " << (instrument.IsWriteHeld() ? "held" : "released")
          << ", firmware " << std::hex << std::setw(4) << std::setfill('0') << instrument.GetIdentity().firmwareVersion
          << std::dec << ", messages received " << instrument.ReceivedMessages().size() << ", firmware messages "
          << instrument.FirmwareReceived().size() << ", MIDI Stops " << instrument.MidiStopCount();
}

// The setting is passed on only once the words make sense, so a refused command, such as "fault
// missing 224", leaves the earlier fault in place.
bool SetFault(SimulatedKorvane& instrument, std::istringstream& words)
{
    std::string kind;
    words >> kind;
    long block = 0;
    DumpFaultSetting setting;
    if (kind == "none")
        setting.fault = DumpFault::None;
    else if (kind == "silence")
        setting.fault = DumpFault::Silence;
    else if (kind == "noend")
        setting.fault = DumpFault::NoEndMarker;
    else if ((kind == "missing" || kind == "early") && ReadNumber(words, block, 0, KorvaneMemory::BlockCount - 1)) {
        setting.fault = kind == "missing" ? DumpFault::MissingBlock : DumpFault::EarlyEndMarker;
        setting.block = static_cast<int>(block);
    } else
        return false;
    instrument.SetDumpFault(setting);
    return true;
}

} // namespace

bool RunCommand(SimulatedKorvane& instrument, const std::string& line, std::ostream& reply)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    bool understood = true;
    long first = 0;
    long second = 0;
    // A blank line gets no reply at all.
    if (command.empty())
        return true;
    if (command == "quit")
        return false;
    if (command == "on")
        instrument.PowerOn();
    else if (command == "off")
        instrument.PowerOff();
    else if (command == "hold")
        instrument.PressWrite();
    else if (command == "release")
        instrument.ReleaseWrite();
    else if (command == "silent" || command == "loud")
        instrument.SetSilent(command == "silent");
    else if (command == "clock" && ReadNumber(words, first, 1, 10000)) {
        // Without a JITTER word the extraction fails and 0 is used.
        if (!(words >> second))
            second = 0;
        // Keeps MS minus JITTER at 1 or more: 250 249 passes, 250 250 is refused.
        understood = second >= 0 && second < first;
        if (understood)
            instrument.SetClockTiming(std::chrono::milliseconds(first), std::chrono::milliseconds(second));
    } else if (command == "fault")
        understood = SetFault(instrument, words);
    else if (command == "fill" && ReadNumber(words, first, 0, 0xFFFFFFFFL))
        instrument.FillMemory(static_cast<std::uint32_t>(first));
    else if (command == "save") {
        std::string path;
        // Takes the rest of the line, so a file name may contain spaces; std::ws drops the blanks
        // before it.
        std::getline(words >> std::ws, path);
        if (path.empty() || !SaveMemory(instrument, path)) {
            reply << "error: cannot write \"" << path << "\"\n";
            return true;
        }
    } else if (command == "status") {
        ReportStatus(instrument, reply);
        reply << '\n';
        return true;
    } else if (command == "help") {
        reply << CommandHelp << '\n';
        return true;
    } else
        understood = false;
    reply << (understood ? "ok" : "error: not understood; type help") << '\n';
    return true;
}

} // namespace korvane
