// How the rtmidi driver names, filters and finds ports, and the choices it makes without RtMidi.

#include "winmm/alsa_port_technology.h"
#include "winmm/rtmidi_api_choice.h"
#include "winmm/rtmidi_port_names.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

namespace winmm {
namespace {

// ALSA may give a device a different client number when it is plugged in again, so the stored name
// must lose its trailing client:port. Only digits on both sides of that last colon count as an
// address: "Name ending in 12:x" keeps its tail because x is no number.
TEST(RtMidiPortNames, AlsaAddressIsTakenOffSoAReplugFindsThePortAgain)
{
    struct Case {
        RtMidiBackEnd backEnd;
        std::string rtMidiName;
        std::string stable;
    };
    const Case cases[] = {
        {RtMidiBackEnd::Alsa, "KV512:KV512 MIDI 1 24:0", "KV512:KV512 MIDI 1"},
        {RtMidiBackEnd::Alsa, "Midi Through:Midi Through Port-0 14:0", "Midi Through:Midi Through Port-0"},
        {RtMidiBackEnd::Alsa, "Odd name without address", "Odd name without address"},
        {RtMidiBackEnd::Alsa, "Name ending in 12:x", "Name ending in 12:x"},
        // JACK's names are client:port and carry no address, even when they end like one.
        {RtMidiBackEnd::Jack, "Korvane KV512:MIDI Out", "Korvane KV512:MIDI Out"},
        {RtMidiBackEnd::Jack, "a2j:USB 24:0", "a2j:USB 24:0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StablePortName(c.backEnd, c.rtMidiName), c.stable) << c.rtMidiName;

    // The address is read from the name alone, with no back end passed: "24:3" at the end gives
    // client 24 and port 3, while a colon between words gives an empty optional.
    const std::optional<AlsaAddress> address = AlsaAddressOf("KV512:KV512 MIDI 1 24:3");
    // Must be an ASSERT: the next two lines dereference the optional.
    ASSERT_TRUE(address);
    EXPECT_EQ(address->client, 24);
    EXPECT_EQ(address->port, 3);
    EXPECT_FALSE(AlsaAddressOf("Korvane KV512:MIDI Out"));
}

// A key is the stable name plus an occurrence, counted from 0 among the ports that share that name
// in list order. "Quellin Studio" and its "-01" variant are dropped as our own, so five names give
// three keys and a key's index is not its port's index.
TEST(RtMidiPortNames, OwnPortsAreLeftOutAndTwinsAreToldApartByOccurrence)
{
    const std::vector<std::string> names = {
        "USB MIDI:USB MIDI 1 20:0",
        "Quellin Studio:MIDI In 130:0",
        "Quellin Studio-01:MIDI Out 131:0",
        "Quellin Studios Fan Club:Port 132:0", // another program whose name merely starts like ours
        "USB MIDI:USB MIDI 1 24:0",
    };
    const std::vector<PortKey> keys = KeysOf(RtMidiBackEnd::Alsa, names);
    const std::vector<PortKey> expected = {
        {"USB MIDI:USB MIDI 1", 0},
        {"Quellin Studios Fan Club:Port", 0},
        {"USB MIDI:USB MIDI 1", 1},
    };
    EXPECT_EQ(keys, expected);

    // The result is a position in the full list, own ports included: keys[2] is the second "USB
    // MIDI:USB MIDI 1", which stands at index 4 of names.
    EXPECT_EQ(FindPort(RtMidiBackEnd::Alsa, names, keys[2]), 4u);
    // The first twin unplugged: the second is now the only one of its name, and the key of the
    // second finds nothing rather than the wrong device.
    const std::vector<std::string> afterUnplug = {"USB MIDI:USB MIDI 1 24:0"};
    // Occurrences are counted afresh in the list passed in, so occurrence 0 now matches the
    // remaining port at 24:0, which was occurrence 1 before.
    EXPECT_EQ(FindPort(RtMidiBackEnd::Alsa, afterUnplug, keys[0]), 0u);
    EXPECT_FALSE(FindPort(RtMidiBackEnd::Alsa, afterUnplug, keys[2]));
}

// The type is a set of bits, and the hardware bit outweighs a synthesizer bit. Without it, a
// synth, synthesizer or sample bit gives MOD_SYNTH. Being software or an application is not
// enough, as the Midi Through row shows.
TEST(RtMidiOutputTechnology, OnlySoftwareSynthesizersAreNoMidiPort)
{
    struct Case {
        const char* what;
        unsigned type;
        WORD technology;
    };
    const Case cases[] = {
        {"USB MIDI interface", SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE | SND_SEQ_PORT_TYPE_PORT,
         MOD_MIDIPORT},
        {"USB instrument that calls itself a synthesizer",
         SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_HARDWARE | SND_SEQ_PORT_TYPE_SYNTHESIZER, MOD_MIDIPORT},
        {"another program's input", SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION, MOD_MIDIPORT},
        {"Midi Through", SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_SOFTWARE, MOD_MIDIPORT},
        {"FluidSynth", SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_MIDI_GM | SND_SEQ_PORT_TYPE_SYNTHESIZER |
                           SND_SEQ_PORT_TYPE_APPLICATION,
         MOD_SYNTH},
        {"TiMidity", SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_MIDI_GM | SND_SEQ_PORT_TYPE_SYNTH, MOD_SYNTH},
        {"sample player", SND_SEQ_PORT_TYPE_SAMPLE | SND_SEQ_PORT_TYPE_SOFTWARE, MOD_SYNTH},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TechnologyOfAlsaPortType(c.type), c.technology) << c.what;
}

// A forced "jack" or "alsa" wins even against what the sequencer flag suggests. With no forced
// name, or an unknown one such as "pulse", the flag decides: true gives ALSA, false gives JACK.
TEST(RtMidiBackEndChoice, AlsaWhereTheSequencerExistsUnlessATestForcesOne)
{
    struct Case {
        const char* forced;
        bool sequencer;
        RtMidiBackEnd chosen;
    };
    const Case cases[] = {
        {nullptr, true, RtMidiBackEnd::Alsa},  {nullptr, false, RtMidiBackEnd::Jack},
        {"jack", true, RtMidiBackEnd::Jack},   {"alsa", false, RtMidiBackEnd::Alsa},
        {"pulse", true, RtMidiBackEnd::Alsa},  {"", false, RtMidiBackEnd::Jack},
    };
    // A null forced name must not be streamed as a C string, so the failure message prints
    // "(unset)" in its place.
    for (const Case& c : cases)
        EXPECT_EQ(ChooseRtMidiBackEnd(c.forced, c.sequencer), c.chosen)
            << (c.forced ? c.forced : "(unset)") << " sequencer " << c.sequencer;
}

} // namespace
} // namespace winmm
