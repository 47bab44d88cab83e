// The simulator program in one process and the tool's MIDI side (its input and output devices and
// its protocol, over the rtmidi driver) in this one, on JACK: the heartbeat is found, the
// instrument identified, a whole backup taken that equals the simulator's memory, and written back.

#include "jack_server.h"
#include "simulator_process.h"
#include "sysex_collector.h"

#include "app/protocol.h"
#include "midi/MIDIInDevice.h"
#include "midi/MIDIOutDevice.h"
#include "simulator/korvane_memory.h"
#include "simulator/korvane_wire.h"
#include "winmm/midi_api.h"
#include "winmm/jack_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The two multiply to 262,144 bytes: the test allocates them as one block and cuts it into 1024
// buffers of 256 bytes.
constexpr unsigned SysExBufferSize = 256;
constexpr unsigned SysExBufferCount = 1024;

// Goes through the current driver's device list and takes the first whole-name match. The id is a
// position in that list, so the driver must be set and the simulator started before the lookup;
// nullopt means that no port has this name.
std::optional<UINT> InputNamed(const std::string& name)
{
    for (UINT id = 0; id < midiInGetNumDevs(); ++id) {
        MIDIINCAPSA caps;
        if (midiInGetDevCapsA(id, &caps, sizeof caps) == MMSYSERR_NOERROR && name == caps.szPname)
            return id;
    }
    return std::nullopt;
}

// Works like InputNamed, but also asks for MOD_MIDIPORT, so an output of another technology with
// the same name is passed over.
std::optional<UINT> OutputNamed(const std::string& name)
{
    for (UINT id = 0; id < midiOutGetNumDevs(); ++id) {
        MIDIOUTCAPSA caps;
        if (midiOutGetDevCapsA(id, &caps, sizeof caps) == MMSYSERR_NOERROR && name == caps.szPname &&
            caps.wTechnology == MOD_MIDIPORT)
            return id;
    }
    return std::nullopt;
}

// A file that cannot be opened gives empty bytes, not an error; the comparisons of the callers
// then show it.
Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

Bytes Joined(const std::vector<Bytes>& messages)
{
    Bytes joined;
    for (const Bytes& message : messages)
        joined.insert(joined.end(), message.begin(), message.end());
    return joined;
}

std::optional<korvane::DeviceMessage> Parsed(const Bytes& message) { return korvane::ParseDeviceMessage(message); }

// The size test must come before data[4]: with four data bytes or fewer that index would lie
// outside the message. A message that does not parse counts as no marker.
bool IsEndMarker(const Bytes& message)
{
    const auto parsed = Parsed(message);
    return parsed && parsed->command == korvane::DumpBlockCommand && parsed->data.size() > 4 &&
           parsed->data[4] == korvane::KorvaneMemory::EndMarkerBank;
}

void Send(CMIDIOutDevice& out, const Bytes& message)
{
    out.SendLongMessage(reinterpret_cast<const char*>(message.data()), static_cast<DWORD>(message.size()));
}

class SimulatorLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp before the driver is set or the folder made. TearDown still
        // runs then, and both of its steps do no harm with nothing to undo.
        if (!JackServerRunning())
            GTEST_SKIP() << "No JACK server answers; scripts/test starts one (jackd -d dummy).";
        winmm::SetCurrentDriver(&m_driver);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        // The driver is a member of the fixture and goes away with it, so the global pointer is
        // cleared first.
        winmm::SetCurrentDriver(nullptr);
        std::filesystem::remove_all(m_folder);
    }

    // The simulator's memory as a backup file holds it.
    Bytes SimulatorMemory(SimulatorProcess& simulator, const std::string& name)
    {
        // The reply to the save command is awaited before the file is read.
        const std::filesystem::path path = m_folder / name;
        EXPECT_EQ(simulator.Command("save " + path.string()), "ok");
        return ReadFile(path);
    }

    winmm::JackDriver m_driver;
    // The process id in the name keeps two runs at the same time out of each other's files.
    const std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() / ("quellin-link-" + std::to_string(getpid()));
};

TEST_F(SimulatorLink, FoundIdentifiedBackedUpAndRestoredAcrossProcesses)
{
    // Started before the port lookup, as its ports are listed only while it runs. Being declared
    // first, it is also destroyed last.
    SimulatorProcess simulator;
    // The directions cross: what the simulator sends out is an input here.
    const std::optional<UINT> inId = InputNamed("Korvane KV512 Out:MIDI");
    const std::optional<UINT> outId = OutputNamed("Korvane KV512 In:MIDI");
    ASSERT_TRUE(inId && outId) << "the simulator's ports are not listed";

    SysExCollector collector;
    midi::CMIDIInDevice in(&collector);
    CMIDIOutDevice out;
    std::vector<char> buffers(SysExBufferSize * SysExBufferCount);
    in.Open(*inId);
    // Buffer i begins at i * 256, so buffer 3 at byte 768. All are handed over between Open and
    // Start, to be ready for the first message.
    for (unsigned i = 0; i < SysExBufferCount; ++i)
        in.SupplyBuffer(&buffers[i * SysExBufferSize]);
    in.Start();
    out.Open(*outId);
    ASSERT_EQ(simulator.Command("on"), "ok");

    // Found: the heartbeat keeps its 250 ms within the 25 ms the tool accepts.
    const std::vector<Clock::time_point> clocks = collector.WaitForClocks(4, 3s);
    // Four clocks give three intervals, each of which must lie between 225 and 275 ms. The wait
    // may also end by time-out with fewer.
    ASSERT_EQ(clocks.size(), 4u);
    for (std::size_t i = 1; i < clocks.size(); ++i) {
        const auto interval = std::chrono::duration_cast<std::chrono::milliseconds>(clocks[i] - clocks[i - 1]);
        EXPECT_NEAR(interval.count(), 250, 25) << "clock interval " << i;
    }

    // Identified: the reply names the instrument's id, which addresses the dump request.
    Send(out, BuildIdentityRequest());
    const std::vector<Bytes> replies = collector.WaitForMessages([](const auto& m) { return !m.empty(); }, 3s);
    ASSERT_EQ(replies.size(), 1u);
    const auto reply = Parsed(replies[0]);
    ASSERT_TRUE(reply && reply->command == korvane::ReplyCommand && reply->data.size() >= 4);
    const std::uint32_t instrumentId = korvane::ReadWord32(reply->data, 0);
    EXPECT_EQ(instrumentId, 0x0A0B0C0Du);

    // Backed up: every dump message up to the end marker, together the simulator's memory.
    collector.ClearMessages();
    // The identity reply is cleared before this request; left in place, it would count as a dump
    // message and stand at the front of the joined backup.
    Send(out, BuildDumpRequest(instrumentId));
    const std::vector<Bytes> dump =
        collector.WaitForMessages([](const auto& m) { return !m.empty() && IsEndMarker(m.back()); }, 20s);
    ASSERT_FALSE(dump.empty());
    // The wait also returns on time-out, so the marker is checked again here.
    ASSERT_TRUE(IsEndMarker(dump.back())) << dump.size() << " dump messages, no end marker";
    EXPECT_EQ(dump.size(), korvane::KorvaneMemory::BlockCount + korvane::KorvaneMemory::BankCount + 1u);
    const Bytes backup = Joined(dump);
    EXPECT_EQ(backup, SimulatorMemory(simulator, "before.kv512bak"));
    EXPECT_EQ(collector.ErrorCount(), 0);

    // Restored: other content, [ Write ] held, the backup sent back message by message.
    ASSERT_EQ(simulator.Command("fill 2"), "ok");
    // Without a real change of content, a restore that wrote nothing would pass.
    ASSERT_NE(SimulatorMemory(simulator, "changed.kv512bak"), backup);
    ASSERT_EQ(simulator.Command("hold"), "ok");
    for (const Bytes& message : dump)
        Send(out, message);
    out.Close(); // returns once everything has gone out
    Bytes restored;
    const auto deadline = Clock::now() + 5s;
    // Sent does not mean stored: the other process may still be working on the last messages. Each
    // pass saves the memory again, until it equals the backup or 5 s have gone.
    while ((restored = SimulatorMemory(simulator, "after.kv512bak")) != backup && Clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(restored, backup);
    ASSERT_EQ(simulator.Command("release"), "ok");
    // The device was given addresses inside buffers, so it is closed while they still exist.
    in.Close();
}

} // namespace
