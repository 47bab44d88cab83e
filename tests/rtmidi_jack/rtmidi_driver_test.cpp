// The rtmidi driver under the MIDI API on a JACK server, against another program's ports.

#include "api_recorder.h"
#include "jack_peer.h"
#include "jack_server.h"
#include "simulator_process.h"

#include "winmm/midi_api.h"
#include "winmm/jack_driver.h"

#include <RtMidi.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <thread>

namespace winmm {
namespace {

using namespace std::chrono_literals;
// The limit for waits that should succeed. They end as soon as their condition holds, so only a
// failing test spends the whole time.
constexpr auto Patience = 5s;

// Builds a SysEx message whose inner bytes count up from `fill`, so that a lost, doubled or
// swapped byte shows in a comparison. SysEx(300, 2) starts F0 03 04 05. The length must be at
// least 2 to hold both F0 and F7.
Bytes SysEx(std::size_t length, unsigned char fill)
{
    Bytes message(length, fill);
    message.front() = 0xF0;
    message.back() = 0xF7;
    // The mask keeps the inner bytes below 0x80, where none can pass for a status byte: after 0x7F
    // the count goes on at 0x00.
    for (std::size_t i = 1; i + 1 < length; ++i)
        message[i] = static_cast<unsigned char>((fill + i) & 0x7F);
    return message;
}

std::string InputName(UINT id)
{
    MIDIINCAPSA caps;
    EXPECT_EQ(midiInGetDevCapsA(id, &caps, sizeof caps), MMSYSERR_NOERROR);
    return caps.szPname;
}

MIDIOUTCAPSA OutputCaps(UINT id)
{
    MIDIOUTCAPSA caps;
    EXPECT_EQ(midiOutGetDevCapsA(id, &caps, sizeof caps), MMSYSERR_NOERROR);
    return caps;
}

std::optional<UINT> InputNamed(const std::string& name)
{
    const UINT count = midiInGetNumDevs();
    for (UINT id = 0; id < count; ++id)
        if (InputName(id) == name)
            return id;
    return std::nullopt;
}

std::optional<UINT> OutputNamed(const std::string& name)
{
    const UINT count = midiOutGetNumDevs();
    for (UINT id = 0; id < count; ++id)
        if (OutputCaps(id).szPname == name)
            return id;
    return std::nullopt;
}

// Counts the ports, as the tool does, until the one with that name is listed, and gives its id.
// jackd lists another program's new port at once; PipeWire's JACK a little later.
std::optional<UINT> CountInputsFor(const std::string& name)
{
    std::optional<UINT> id;
    RetryUntil([&] { id = InputNamed(name); }, [&] { return id.has_value(); }, 5s);
    return id;
}

std::optional<UINT> CountOutputsFor(const std::string& name)
{
    std::optional<UINT> id;
    RetryUntil([&] { id = OutputNamed(name); }, [&] { return id.has_value(); }, 5s);
    return id;
}

// Whether the server lists a port of that name now, asked through a client of the test's own, so
// that the driver's ids stay those of its last count.
bool ListedOnServer(const std::string& name)
{
    auto lists = [&name](RtMidi& lister) {
        for (unsigned port = 0; port < lister.getPortCount(); ++port)
            if (lister.getPortName(port) == name)
                return true;
        return false;
    };
    RtMidiIn readable(RtMidi::UNIX_JACK, "Quellin test lister");
    RtMidiOut writable(RtMidi::UNIX_JACK, "Quellin test lister");
    return lists(readable) || lists(writable);
}

// Waits until the server's list agrees: jackd changes it at once, PipeWire's JACK a little later.
bool WaitUntilListed(const std::string& name, bool listed)
{
    return RetryUntil([] {}, [&] { return ListedOnServer(name) == listed; }, 5s);
}

// An input buffer handed to the API.
struct InputBuffer {
    // The size decides where a long SysEx is split. The header points into this array, so the
    // struct must not move or be copied while the API holds the buffer.
    std::array<char, 256> memory{};
    MIDIHDR header{};
    void Supply(HMIDIIN handle)
    {
        // Starts from a blank header so that no flags or recorded length from an earlier use go
        // along.
        header = MIDIHDR{};
        header.lpData = memory.data();
        header.dwBufferLength = memory.size();
        // A header has to be prepared before it may be queued. A failed ASSERT leaves only Supply;
        // the calling test goes on.
        ASSERT_EQ(midiInPrepareHeader(handle, &header, sizeof header), MMSYSERR_NOERROR);
        ASSERT_EQ(midiInAddBuffer(handle, &header, sizeof header), MMSYSERR_NOERROR);
    }
};

// A long message handed to the API; it must stay put until it comes back.
struct OutputMessage {
    Bytes bytes;
    MIDIHDR header{};
    explicit OutputMessage(Bytes message) : bytes(std::move(message)) {}
    void Send(HMIDIOUT handle) { ASSERT_EQ(HandOver(handle), MMSYSERR_NOERROR); }
    // Prepares the header and hands it over: midiOutLongMsg's result.
    MMRESULT HandOver(HMIDIOUT handle)
    {
        header.lpData = reinterpret_cast<LPSTR>(bytes.data());
        header.dwBufferLength = static_cast<DWORD>(bytes.size());
        const MMRESULT prepared = midiOutPrepareHeader(handle, &header, sizeof header);
        return prepared != MMSYSERR_NOERROR ? prepared : midiOutLongMsg(handle, &header, sizeof header);
    }
};

class RtMidiDriverOnJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!JackServerRunning())
            GTEST_SKIP() << "No JACK server answers; scripts/test starts one (jackd -d dummy).";
        m_driver.emplace();
        SetCurrentDriver(&*m_driver);
    }
    void TearDown() override { SetCurrentDriver(nullptr); }

    // Uses EXPECT because ASSERT needs a function without a result. After a failed open the test
    // goes on with whatever handle is left, null unless the call set it.
    HMIDIIN OpenInput(UINT id, ApiRecorder& recorder)
    {
        HMIDIIN handle = nullptr;
        EXPECT_EQ(midiInOpen(&handle, id, ApiRecorder::InputCallback(), recorder.Instance(), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        return handle;
    }
    HMIDIOUT OpenOutput(UINT id, ApiRecorder& recorder)
    {
        HMIDIOUT handle = nullptr;
        EXPECT_EQ(midiOutOpen(&handle, id, ApiRecorder::OutputCallback(), recorder.Instance(), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        return handle;
    }

    // Active sensing from the peer until the started input hears it.
    static bool WaitUntilInputConnected(JackPeer& peer, ApiRecorder& recorder)
    {
        // Probes are counted from here, so one heard earlier does not pass for a new connection.
        // The probes leave no records behind, so tests can still count their own messages from
        // zero.
        const std::size_t before = recorder.ActiveSensingCount();
        return RetryUntil([&] { peer.Send({0xFE}); }, [&] { return recorder.ActiveSensingCount() > before; }, Patience);
    }
    static bool WaitUntilOutputConnected(HMIDIOUT handle, JackPeer& peer)
    {
        const std::size_t before = peer.ActiveSensingCount();
        // The result of the send is not looked at; only a probe that reaches the peer proves the
        // connection.
        return RetryUntil([&] { midiOutShortMsg(handle, 0xFE); }, [&] { return peer.ActiveSensingCount() > before; },
                          Patience);
    }

    std::optional<JackDriver> m_driver;
};

TEST_F(RtMidiDriverOnJack, ListsOtherProgramsPortsByCountedPositionWithoutItsOwn)
{
    JackPeer first("Enum first");
    JackPeer second("Enum second");
    JackPeer longNamed("A peer whose name is far too long");

    const std::optional<UINT> firstIn = CountInputsFor(first.ToToolName());
    const std::optional<UINT> secondIn = CountInputsFor(second.ToToolName());
    ASSERT_TRUE(firstIn && secondIn);
    const std::optional<UINT> secondOut = CountOutputsFor(second.FromToolName());
    ASSERT_TRUE(secondOut);
    EXPECT_EQ(OutputCaps(*secondOut).wTechnology, MOD_MIDIPORT);
    // Product names are cut to 31 characters.
    EXPECT_TRUE(CountInputsFor(longNamed.ToToolName().substr(0, 31)));

    // The tool's own open ports do not show up, so they shift no id.
    ApiRecorder inputs;
    ApiRecorder outputs;
    const UINT inputCount = midiInGetNumDevs();
    const UINT outputCount = midiOutGetNumDevs();
    HMIDIIN in = OpenInput(*secondIn, inputs);
    HMIDIOUT out = OpenOutput(*secondOut, outputs);
    EXPECT_EQ(midiInGetNumDevs(), inputCount);
    EXPECT_EQ(midiOutGetNumDevs(), outputCount);
    for (UINT id = 0; id < inputCount; ++id)
        EXPECT_EQ(InputName(id).find("Quellin Studio"), std::string::npos);

    // Open in this program already.
    HMIDIIN again = nullptr;
    EXPECT_EQ(midiInOpen(&again, *secondIn, ApiRecorder::InputCallback(), inputs.Instance(), CALLBACK_FUNCTION),
              MMSYSERR_ALLOCATED);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);

    // An id means the port listed at that position when the ports were counted: the first port
    // going away shifts RtMidi's numbers but not the ids.
    ASSERT_EQ(CountInputsFor(second.ToToolName()), secondIn);
    first.Vanish();
    ASSERT_TRUE(WaitUntilListed(first.ToToolName(), false));
    HMIDIIN gone = nullptr;
    EXPECT_EQ(midiInOpen(&gone, *firstIn, ApiRecorder::InputCallback(), inputs.Instance(), CALLBACK_FUNCTION),
              MMSYSERR_BADDEVICEID);
    in = OpenInput(*secondIn, inputs);
    InputBuffer buffer;
    buffer.Supply(in);
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    EXPECT_TRUE(WaitUntilInputConnected(second, inputs)) << "the id opened another port";
    EXPECT_EQ(midiInReset(in), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInUnprepareHeader(in, &buffer.header, sizeof buffer.header), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
}

TEST_F(RtMidiDriverOnJack, LongSysExFillsBuffersInOrderWithClocksPassedAtOnce)
{
    JackPeer peer("SysEx peer");
    const std::optional<UINT> id = CountInputsFor(peer.ToToolName());
    ASSERT_TRUE(id);
    ApiRecorder recorder;
    HMIDIIN in = OpenInput(*id, recorder);
    // Four buffers of 256 bytes hold 1,024, more than the message needs. It uses three, and the
    // fourth stays queued until the reset.
    std::array<InputBuffer, 4> buffers;
    for (InputBuffer& buffer : buffers)
        buffer.Supply(in);
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    // Active sensing comes through too: RtMidi's filters are off.
    ASSERT_TRUE(WaitUntilInputConnected(peer, recorder));
    // Looks once without waiting: the probes must not have left data records, because the checks
    // below go by position from record 0.
    ASSERT_TRUE(recorder.WaitFor({MIM_DATA, MIM_LONGDATA}, 1, 0ms).empty());

    // A 600-byte message with a clock slipped in after 300 of its bytes, between two clocks.
    Bytes withClock = SysEx(600, 0x10);
    // Position 300 lies in the second buffer's share, bytes 256 to 511, so the clock must come out
    // between the first and the second full buffer.
    withClock.insert(withClock.begin() + 300, 0xF8);
    peer.Send({0xF8});
    peer.Send(withClock);
    peer.Send({0xF8});

    // Errors are waited for too, so a broken message shows up as a wrong callback in the sequence
    // and not just as a missing one.
    const std::vector<CallbackRecord> records = recorder.WaitFor({MIM_DATA, MIM_LONGDATA, MIM_LONGERROR}, 6, Patience);
    ASSERT_EQ(records.size(), 6u);
    // The clock before; the first full buffer; the clock from inside, reported while the second
    // buffer is still filling; the second full buffer; the rest; the clock after.
    const std::vector<UINT> order = {MIM_DATA, MIM_LONGDATA, MIM_DATA, MIM_LONGDATA, MIM_LONGDATA, MIM_DATA};
    Bytes joined;
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].message, order[i]) << "callback " << i;
        if (records[i].message == MIM_DATA) {
            EXPECT_EQ(records[i].param1, 0xF8u) << "callback " << i;
        }
        // Short messages have no bytes in their record, so only the SysEx parts are joined.
        joined.insert(joined.end(), records[i].bytes.begin(), records[i].bytes.end());
    }
    // The 600 bytes split into 256 + 256 + 88. The inner clock is not counted, or the last part
    // would hold 89.
    EXPECT_EQ(records[1].bytes.size(), 256u);
    EXPECT_EQ(records[3].bytes.size(), 256u);
    EXPECT_EQ(records[4].bytes.size(), 88u);
    // Compared with the message as it was before the clock went in: the clock must not be left in
    // the data.
    EXPECT_EQ(joined, SysEx(600, 0x10));

    EXPECT_EQ(midiInReset(in), MMSYSERR_NOERROR);
    for (InputBuffer& buffer : buffers)
        EXPECT_EQ(midiInUnprepareHeader(in, &buffer.header, sizeof buffer.header), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
}

TEST_F(RtMidiDriverOnJack, LongMessagesGoOutInOrderAtDinPaceEachDoneOnce)
{
    JackPeer peer("Output peer");
    const std::optional<UINT> id = CountOutputsFor(peer.FromToolName());
    ASSERT_TRUE(id);
    ApiRecorder recorder;
    HMIDIOUT out = OpenOutput(*id, recorder);
    ASSERT_TRUE(WaitUntilOutputConnected(out, peer));

    // More than the API's 1 KiB queue, and one message larger than the queue by itself.
    std::vector<std::unique_ptr<OutputMessage>> messages;
    // Each message is allocated by itself because the API keeps its header's address while the
    // vector grows. These four make 1,200 bytes.
    for (unsigned char n = 0; n < 4; ++n)
        messages.push_back(std::make_unique<OutputMessage>(SysEx(300, n)));
    messages.push_back(std::make_unique<OutputMessage>(SysEx(1500, 0x40)));
    // Taken before the first send, so the measured time covers the wire time of all five messages.
    const auto start = std::chrono::steady_clock::now();
    for (auto& message : messages)
        message->Send(out);

    const std::vector<CallbackRecord> done = recorder.WaitFor({MOM_DONE}, messages.size(), Patience);
    // The least time allowed is 2,700 x 320 us = 864 ms. There is no upper limit besides the wait
    // itself, since a busy machine may take longer.
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(done.size(), messages.size());
    // MOM_DONE carries the address of the finished header, so this checks the order and that each
    // message is reported in its own place.
    for (std::size_t i = 0; i < done.size(); ++i)
        EXPECT_EQ(done[i].param1, reinterpret_cast<DWORD_PTR>(&messages[i]->header)) << "MOM_DONE " << i;
    // 2,700 bytes at 320 us a byte.
    EXPECT_GE(elapsed, 2700 * DinByteTime);

    const std::vector<Bytes> received = peer.WaitForMessages(messages.size(), Patience);
    ASSERT_EQ(received.size(), messages.size());
    for (std::size_t i = 0; i < received.size(); ++i)
        EXPECT_EQ(received[i], messages[i]->bytes) << "message " << i;

    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    // Asks for one record more than expected, without waiting. Getting just the old number shows
    // that closing the port reported no message a second time.
    EXPECT_EQ(recorder.WaitFor({MOM_DONE}, messages.size() + 1, 0ms).size(), messages.size());
}

TEST_F(RtMidiDriverOnJack, ShortMessagesFromAnotherThreadNeverBreakIntoLongOnes)
{
    JackPeer peer("Two thread peer");
    const std::optional<UINT> id = CountOutputsFor(peer.FromToolName());
    ASSERT_TRUE(id);
    ApiRecorder recorder;
    HMIDIOUT out = OpenOutput(*id, recorder);
    ASSERT_TRUE(WaitUntilOutputConnected(out, peer));

    // Clocks from a second thread, as the tool sends MIDI Stop from its input callback while the
    // UI thread streams long messages; RtMidiOut itself would mix them up.
    constexpr int clocks = 50;
    // The 50 clocks are at least 2 ms apart and so take 100 ms or more, while the long messages
    // need 20 x 100 x 320 us = 640 ms. The clocks therefore fall into the time when long messages
    // are going out.
    std::thread clockThread([&] {
        for (int i = 0; i < clocks; ++i) {
            EXPECT_EQ(midiOutShortMsg(out, 0xF8), MMSYSERR_NOERROR);
            std::this_thread::sleep_for(2ms);
        }
    });
    std::vector<std::unique_ptr<OutputMessage>> messages;
    for (unsigned char n = 0; n < 20; ++n)
        messages.push_back(std::make_unique<OutputMessage>(SysEx(100, n)));
    // A failed ASSERT in Send leaves only Send, so the join below is still reached; destroying a
    // thread that was not joined would end the program.
    for (auto& message : messages)
        message->Send(out);
    // The thread uses `out` by reference, so it has to finish before the port is closed.
    clockThread.join();

    const std::vector<Bytes> received = peer.WaitForMessages(messages.size() + clocks, Patience);
    ASSERT_EQ(received.size(), messages.size() + clocks);
    std::vector<Bytes> longOnes;
    // Clocks may arrive between any two long messages, so their places are not checked. One that
    // broke into a long message would change its bytes or split it, and the comparison or the
    // count below would fail.
    for (const Bytes& message : received) {
        if (message != Bytes{0xF8})
            longOnes.push_back(message);
    }
    ASSERT_EQ(longOnes.size(), messages.size());
    for (std::size_t i = 0; i < longOnes.size(); ++i)
        EXPECT_EQ(longOnes[i], messages[i]->bytes) << "message " << i;
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(RtMidiDriverOnJack, ResetHandsEverythingBackAtOnce)
{
    JackPeer peer("Reset peer");
    const std::optional<UINT> outId = CountOutputsFor(peer.FromToolName());
    const std::optional<UINT> inId = CountInputsFor(peer.ToToolName());
    ASSERT_TRUE(outId && inId);

    ApiRecorder sent;
    HMIDIOUT out = OpenOutput(*outId, sent);
    ASSERT_TRUE(WaitUntilOutputConnected(out, peer));
    // A message of 320 ms wire time on its way, and two behind it that still fit the API's queue.
    std::vector<std::unique_ptr<OutputMessage>> messages;
    // 1000 + 16 + 8 is exactly 1,024 bytes. The fill is the length cut to a byte, 232 for 1000,
    // and SysEx masks the inner bytes, so any value will do.
    for (std::size_t length : {1000, 16, 8})
        messages.push_back(std::make_unique<OutputMessage>(SysEx(length, static_cast<unsigned char>(length))));
    for (auto& message : messages)
        message->Send(out);
    // The driver hands a message over at once and then waits out its wire time.
    ASSERT_EQ(peer.WaitForMessages(1, Patience).size(), 1u);
    // The peer has the first message by now, so the reset falls into its wire time. Waiting that
    // out could take up to 320 ms, which the limit of 250 ms below tells apart from a close that
    // cuts it short.
    const auto resetAt = std::chrono::steady_clock::now();
    ASSERT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
    // No waiting is allowed here: all three messages must have been reported by the time
    // midiOutReset returns.
    EXPECT_EQ(sent.WaitFor({MOM_DONE}, 3, 0ms).size(), 3u);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    // The close cuts the wire time of the message in transit short.
    EXPECT_LT(std::chrono::steady_clock::now() - resetAt, 250ms);
    EXPECT_EQ(sent.WaitFor({MOM_DONE}, 4, 0ms).size(), 3u);
    // Waits for a second message that must not come, which gives the two discarded ones 200 ms to
    // show up by mistake.
    const std::vector<Bytes> received = peer.WaitForMessages(2, 200ms);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], messages[0]->bytes);

    // A recorder of its own keeps the input's callbacks apart from the output's.
    ApiRecorder heard;
    HMIDIIN in = OpenInput(*inId, heard);
    std::array<InputBuffer, 2> buffers;
    for (InputBuffer& buffer : buffers)
        buffer.Supply(in);
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    ASSERT_TRUE(WaitUntilInputConnected(peer, heard));
    ASSERT_EQ(midiInReset(in), MMSYSERR_NOERROR);
    // The probes are short messages and used no buffer, so both come back empty, and they do so
    // before midiInReset returns.
    const std::vector<CallbackRecord> back = heard.WaitFor({MIM_LONGDATA}, 2, 0ms);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_TRUE(back[0].bytes.empty() && back[1].bytes.empty());
    // Nothing is delivered after the reset.
    peer.Send(SysEx(20, 1));
    peer.Send({0xF8});
    // Asking for three makes this wait the full 300 ms. The two records found are the buffers
    // handed back by the reset; a late message would add a third.
    EXPECT_TRUE(heard.WaitFor({MIM_DATA, MIM_LONGDATA}, 3, 300ms).size() == 2u);
    for (InputBuffer& buffer : buffers)
        EXPECT_EQ(midiInUnprepareHeader(in, &buffer.header, sizeof buffer.header), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
}

TEST_F(RtMidiDriverOnJack, VanishedPortFailsWithTextAndOpensAgainWhenBack)
{
    JackPeer peer("Vanishing peer");
    const std::optional<UINT> outId = CountOutputsFor(peer.FromToolName());
    const std::optional<UINT> inId = CountInputsFor(peer.ToToolName());
    ASSERT_TRUE(outId && inId);
    ApiRecorder sent;
    ApiRecorder heard;
    HMIDIOUT out = OpenOutput(*outId, sent);
    HMIDIIN in = OpenInput(*inId, heard);
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    ASSERT_TRUE(WaitUntilOutputConnected(out, peer));
    ASSERT_TRUE(WaitUntilInputConnected(peer, heard));

    peer.Vanish();
    ASSERT_TRUE(WaitUntilListed(peer.FromToolName(), false));
    const MMRESULT result = midiOutShortMsg(out, 0xFC);
    EXPECT_EQ(result, MMSYSERR_NODRIVER);
    char text[128] = {};
    EXPECT_EQ(midiOutGetErrorTextA(result, text, sizeof text), MMSYSERR_NOERROR);
    EXPECT_STREQ(text, "The driver of this MIDI device is not available.");
    // A long message is lost but still comes back, nothing hangs, and the next one is refused
    // with the error.
    OutputMessage lost(SysEx(100, 2));
    lost.Send(out);
    EXPECT_EQ(sent.WaitFor({MOM_DONE}, 1, Patience).size(), 1u);
    OutputMessage refused(SysEx(100, 3));
    EXPECT_EQ(refused.HandOver(out), MMSYSERR_NODRIVER);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInReset(in), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    HMIDIOUT whileGone = nullptr;
    EXPECT_EQ(midiOutOpen(&whileGone, *outId, ApiRecorder::OutputCallback(), sent.Instance(), CALLBACK_FUNCTION),
              MMSYSERR_BADDEVICEID);

    // Back under the same names: the ids counted before open them again.
    peer.Reappear();
    ASSERT_TRUE(WaitUntilListed(peer.FromToolName(), true) && WaitUntilListed(peer.ToToolName(), true));
    out = OpenOutput(*outId, sent);
    in = OpenInput(*inId, heard);
    ASSERT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    EXPECT_TRUE(WaitUntilOutputConnected(out, peer));
    EXPECT_TRUE(WaitUntilInputConnected(peer, heard));
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInReset(in), MMSYSERR_NOERROR);
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
}

TEST_F(RtMidiDriverOnJack, WhenThePeersProgramEndsMidStreamTheNextLongMessageIsRefused)
{
    auto simulator = std::make_unique<SimulatorProcess>();
    const std::optional<UINT> id = CountOutputsFor("Korvane KV512 In:MIDI");
    ASSERT_TRUE(id);
    ApiRecorder sent;
    HMIDIOUT out = OpenOutput(*id, sent);

    // Firmware-sized messages at DIN pace (96 ms each); the program is killed after the first.
    std::vector<std::unique_ptr<OutputMessage>> messages;
    MMRESULT result = MMSYSERR_NOERROR;
    for (unsigned char n = 0; n < 40 && result == MMSYSERR_NOERROR; ++n) {
        if (n == 1)
            simulator->Kill();
        result = messages.emplace_back(std::make_unique<OutputMessage>(SysEx(300, n)))->HandOver(out);
    }
    // Refused before the stream's end, not taken to the last as if it had gone out.
    EXPECT_EQ(result, MMSYSERR_NODRIVER);
    EXPECT_LT(messages.size(), 40u);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    EXPECT_EQ(sent.WaitFor({MOM_DONE}, messages.size(), 0ms).size(), messages.size() - 1);
}

} // namespace
} // namespace winmm
