// The tool's JACK ports share one client: JACK wakes every active client once a period, so each
// client of its own would cost the idle tool a wake-up per period more.

#include "api_recorder.h"
#include "jack_peer.h"
#include "jack_server.h"

#include "winmm/jack_driver.h"
#include "winmm/midi_api.h"

#include <RtMidi.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

namespace winmm {
namespace {

// The clients that own the tool's ports, as another program sees them.
std::set<std::string> ToolClients()
{
    // RtMidiIn lists ports that send and RtMidiOut ports that receive, so it takes both to see the
    // tool's outputs and inputs.
    RtMidiIn sources(RtMidi::UNIX_JACK, "One client probe in");
    RtMidiOut destinations(RtMidi::UNIX_JACK, "One client probe out");
    std::set<std::string> clients;
    auto note = [&](const std::string& port) {
        // Matching the prefix rather than the whole client name matters: JACK makes a repeated
        // client name unique by adding a suffix, so a second client would appear as another entry,
        // such as "Quellin Studio-01", instead of being missed.
        if (port.rfind("Quellin Studio", 0) == 0)
            clients.insert(port.substr(0, port.find(':')));
    };
    for (unsigned i = 0; i < sources.getPortCount(); ++i)
        note(sources.getPortName(i));
    for (unsigned i = 0; i < destinations.getPortCount(); ++i)
        note(destinations.getPortName(i));
    return clients;
}

std::optional<UINT> InputId(const std::string& name)
{
    // The capabilities hold at most 31 characters of a name, so only names up to that length can
    // match in full; "One client second out:MIDI" has 26.
    for (UINT id = 0; id < midiInGetNumDevs(); ++id) {
        MIDIINCAPSA caps;
        if (midiInGetDevCapsA(id, &caps, sizeof caps) == MMSYSERR_NOERROR && name == caps.szPname)
            return id;
    }
    return std::nullopt;
}

std::optional<UINT> OutputId(const std::string& name)
{
    for (UINT id = 0; id < midiOutGetNumDevs(); ++id) {
        MIDIOUTCAPSA caps;
        if (midiOutGetDevCapsA(id, &caps, sizeof caps) == MMSYSERR_NOERROR && name == caps.szPname)
            return id;
    }
    return std::nullopt;
}

// Opens one input and two outputs at once, looks at the server from outside, checks that the
// outputs are not mixed up, then closes all three and looks again.
TEST(JackDriverClient, TheToolsPortsAreOneClientsAndGoWithTheirClose)
{
    if (!JackServerRunning())
        GTEST_SKIP() << "No JACK server answers; scripts/test starts one (jackd -d dummy).";
    JackDriver driver;
    SetCurrentDriver(&driver);
    JackPeer first("One client first");
    JackPeer second("One client second");
    // Directions are seen from the tool: the port the peer sends from is the tool's input, and the
    // one it listens on is the tool's output.
    const std::optional<UINT> in = InputId(first.ToToolName());
    const std::optional<UINT> out = OutputId(first.FromToolName());
    const std::optional<UINT> otherOut = OutputId(second.FromToolName());
    ASSERT_TRUE(in && out && otherOut);

    // Its address is the callback instance of all three ports, so it has to outlive them.
    ApiRecorder recorder;
    HMIDIIN input = nullptr;
    HMIDIOUT output = nullptr;
    HMIDIOUT otherOutput = nullptr;
    // The input is never started; it is opened only so that its port exists beside the outputs.
    ASSERT_EQ(midiInOpen(&input, *in, ApiRecorder::InputCallback(), recorder.Instance(), CALLBACK_FUNCTION), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutOpen(&output, *out, ApiRecorder::OutputCallback(), recorder.Instance(), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutOpen(&otherOutput, *otherOut, ApiRecorder::OutputCallback(), recorder.Instance(), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    // Comparing the whole set fails both when no client is found and when there is more than one.
    EXPECT_EQ(ToolClients(), std::set<std::string>{"Quellin Studio"});

    // Both outputs carry their own messages.
    EXPECT_EQ(midiOutShortMsg(output, 0x90 | (60 << 8) | (1 << 16)), MMSYSERR_NOERROR);
    // The status is in the lowest byte and the data bytes follow: 0x90, 61 and 2 pack to 0x023D90
    // and arrive as 90 3D 02. Note and velocity differ from the first message, so a swap between
    // the outputs would show.
    EXPECT_EQ(midiOutShortMsg(otherOutput, 0x90 | (61 << 8) | (2 << 16)), MMSYSERR_NOERROR);
    const std::vector<Bytes> heardFirst = first.WaitForMessages(1, std::chrono::seconds(5));
    const std::vector<Bytes> heardSecond = second.WaitForMessages(1, std::chrono::seconds(5));
    EXPECT_EQ(heardFirst, (std::vector<Bytes>{{0x90, 60, 1}}));
    EXPECT_EQ(heardSecond, (std::vector<Bytes>{{0x90, 61, 2}}));

    EXPECT_EQ(midiOutClose(otherOutput), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(output), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(input), MMSYSERR_NOERROR);
    // With the last port closed, the shared client must be gone from the server too, not left
    // behind without ports in use.
    EXPECT_TRUE(ToolClients().empty());
    SetCurrentDriver(nullptr);
}

} // namespace
} // namespace winmm
