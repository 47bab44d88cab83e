#include "winmm_test_support.h"

#include "testing/virtual_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

namespace {

using namespace winmm_test;
using namespace std::chrono_literals;
using winmm::MidiCall;

TEST(PortList, NamesTechnologiesAndIdsByPosition)
{
    winmm::VirtualPorts ports;
    ports.AddInput("KV512 In");
    winmm::VirtualInput& second = ports.AddInput("A port name that is much longer than thirty-one characters");
    ports.AddOutput("Software Synth", MOD_SYNTH);
    ports.AddOutput("KV512 Out");
    ASSERT_EQ(midiInGetNumDevs(), 2u);
    ASSERT_EQ(midiOutGetNumDevs(), 2u);
    MIDIINCAPSA in;
    ASSERT_EQ(midiInGetDevCapsA(1, &in, sizeof in), MMSYSERR_NOERROR);
    // The name field holds 32 characters with its final null, so 31 remain. The text up to
    // "longer" is exactly that long.
    EXPECT_EQ(std::string(in.szPname), std::string("A port name that is much longer").substr(0, 31));
    EXPECT_EQ(std::strlen(in.szPname), 31u);
    MIDIOUTCAPSA out;
    ASSERT_EQ(midiOutGetDevCapsA(0, &out, sizeof out), MMSYSERR_NOERROR);
    EXPECT_STREQ(out.szPname, "Software Synth");
    EXPECT_EQ(out.wTechnology, MOD_SYNTH);
    ASSERT_EQ(midiOutGetDevCapsA(1, &out, sizeof out), MMSYSERR_NOERROR);
    EXPECT_EQ(out.wTechnology, MOD_MIDIPORT);
    EXPECT_EQ(midiOutGetDevCapsA(2, &out, sizeof out), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(midiInGetDevCapsA(0, &in, sizeof in - 1), MMSYSERR_INVALPARAM);
    // Ids are positions, so removing the second input leaves id 0 as the only valid one.
    ports.Remove(second);
    EXPECT_EQ(midiInGetNumDevs(), 1u);
    EXPECT_EQ(midiInGetDevCapsA(1, &in, sizeof in), MMSYSERR_BADDEVICEID);
}

TEST(ErrorText, EveryResultTheApiGivesHasOneCutToTheBuffer)
{
    for (MMRESULT result : {MMSYSERR_NOERROR, MMSYSERR_ERROR, MMSYSERR_BADDEVICEID, MMSYSERR_ALLOCATED,
                            MMSYSERR_INVALHANDLE, MMSYSERR_NODRIVER, MMSYSERR_NOMEM, MMSYSERR_BADERRNUM,
                            MMSYSERR_INVALPARAM, MIDIERR_UNPREPARED, MIDIERR_STILLPLAYING, MIDIERR_NOTREADY}) {
        SCOPED_TRACE(result);
        char in[128] = "";
        char out[128] = "";
        EXPECT_EQ(midiInGetErrorTextA(result, in, sizeof in), MMSYSERR_NOERROR);
        EXPECT_EQ(midiOutGetErrorTextA(result, out, sizeof out), MMSYSERR_NOERROR);
        EXPECT_GT(std::strlen(in), 0u);
        // Input and output must give the same text for the same code.
        EXPECT_STREQ(in, out);
    }
    // Six characters leave room for five and the final null; the cut text still counts as a
    // success.
    char shortText[6];
    EXPECT_EQ(midiInGetErrorTextA(MMSYSERR_BADDEVICEID, shortText, sizeof shortText), MMSYSERR_NOERROR);
    EXPECT_EQ(std::strlen(shortText), 5u);
    // The buffer starts with a text in it, so the empty string afterwards shows that an unknown
    // code clears it.
    char unknown[32] = "x";
    EXPECT_EQ(midiInGetErrorTextA(999, unknown, sizeof unknown), MMSYSERR_BADERRNUM);
    EXPECT_STREQ(unknown, "");
}

TEST(FaultInjection, FailsOnceOrAlwaysAndIsLogged)
{
    winmm::VirtualPorts ports;
    ports.AddInput("KV512 In");
    MIDIINCAPSA caps;
    // Without a repeat argument the fault is used up by the next call, so the second call
    // succeeds.
    ports.Fail(MidiCall::InGetDevCaps, MMSYSERR_NODRIVER);
    EXPECT_EQ(midiInGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NODRIVER);
    EXPECT_EQ(midiInGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    ports.Fail(MidiCall::InGetDevCaps, MMSYSERR_ERROR, winmm::FaultRepeat::Always);
    EXPECT_EQ(midiInGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_ERROR);
    EXPECT_EQ(midiInGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_ERROR);
    // A lasting fault goes on until it is cleared.
    winmm::ClearFault(MidiCall::InGetDevCaps);
    EXPECT_EQ(midiInGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
    // All five calls count, the three failed ones included, and the log keeps the result each call
    // gave, the oldest first.
    EXPECT_EQ(winmm::CallCount(MidiCall::InGetDevCaps), 5u);
    EXPECT_EQ(winmm::CallLog().front().result, MMSYSERR_NODRIVER);
}

TEST(DinWireRate, PacesInputAndLetsAClockOvertakeALongMessage)
{
    winmm::VirtualPorts ports;
    winmm::VirtualInput& peer = ports.AddInput("KV512 In");
    CallbackRecorder recorder;
    HMIDIIN handle = nullptr;
    ASSERT_EQ(midiInOpen(&handle, 0, CallbackRecorder::InputProc(), recorder.Instance(), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    Buffer buffer;
    midiInPrepareHeader(handle, &buffer.header, sizeof(MIDIHDR));
    midiInAddBuffer(handle, &buffer.header, sizeof(MIDIHDR));
    midiInStart(handle);
    peer.SetDinWireRate(true);
    // At 0.32 ms a byte, 200 bytes need 64 ms; the check for 60 ms below allows for a little
    // inaccuracy.
    std::vector<unsigned char> message(200, 0x22); // 64 ms on the wire
    message.front() = 0xF0;
    message.back() = 0xF7;
    const auto start = std::chrono::steady_clock::now();
    peer.Inject(message);
    // The clock byte is injected while the long message is still on its way, so it can slip in
    // between that message's bytes.
    peer.Inject({0xF8});
    // Injected bytes are still being paced out here. The callbacks are waited for only after the
    // last byte has gone, or the long message could be missing.
    ASSERT_TRUE(peer.WaitUntilSent(5s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 60ms);
    winmm::WaitForCallbacks();
    const auto traffic = recorder.Traffic();
    ASSERT_EQ(traffic.size(), 2u);
    // The clock comes first although it was injected second, because the long message is reported
    // only at its F7. Its bytes must not contain the F8.
    EXPECT_EQ(traffic[0].message, MIM_DATA);
    EXPECT_EQ(traffic[0].shortMessage, 0xF8u);
    EXPECT_EQ(traffic[1].message, MIM_LONGDATA);
    EXPECT_EQ(traffic[1].bytes, std::string(message.begin(), message.end()));
    midiInReset(handle);
    EXPECT_EQ(midiInClose(handle), MMSYSERR_NOERROR);
}

} // namespace
