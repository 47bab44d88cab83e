// How closely an install keeps to the wire: the wall time from handing the first of 40 or 400
// firmware-sized messages to the output port until the last one comes back done, over their wire
// time at 31,250 baud, on the virtual port with its DIN rate and on a JACK port (JACK_DEFAULT_SERVER
// names the server; scripts/bench starts one). Also counted: messages that did not reach the far
// end, which must be none.

#include "support/figure.h"

#include "testing/virtual_driver.h"
#include "winmm/jack_driver.h"
#include "winmm/midi_api.h"
#include "winmm/midi_driver.h"

#include <RtMidi.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A firmware message: header, command, packed index, count, version and 64 bytes of image.
constexpr std::size_t MessageLength = 112;
constexpr double WallOverWireTarget = 1.002;

// What the far end received, counted on its own thread: each message carries its number in its
// first two data bytes, so a message that came twice is told from one that never came.
class ArrivalCount {
public:
    void Arrived(const std::vector<unsigned char>& message)
    {
        if (message.size() < 3 || message[0] != 0xF0)
            return;
        const std::size_t number = message[1] | (message[2] << 7);
        {
            std::lock_guard lock(m_mutex);
            if (number >= m_seen.size())
                m_seen.resize(number + 1);
            ++m_seen[number];
            ++m_count;
        }
        m_changed.notify_all();
    }
    // Waits until `count` messages have come or the time-out passes.
    void WaitFor(std::size_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, timeout, [&] { return m_count >= count; });
    }
    // Of the messages numbered 0 to count - 1: how many never came, and how many extra copies came.
    std::pair<std::size_t, std::size_t> LostAndRepeated(std::size_t count)
    {
        std::lock_guard lock(m_mutex);
        std::size_t lost = 0;
        std::size_t repeated = 0;
        for (std::size_t number = 0; number < count; ++number) {
            const std::size_t times = number < m_seen.size() ? m_seen[number] : 0;
            lost += times == 0 ? 1 : 0;
            repeated += times > 1 ? times - 1 : 0;
        }
        return {lost, repeated};
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::size_t> m_seen; // copies received of each number
    std::size_t m_count = 0;
};

// MOM_DONE as the output port's callback reports it.
struct DoneRecord {
    std::atomic<std::size_t> count{0};
    std::atomic<Clock::rep> lastAt{0};
    std::mutex mutex;
    std::condition_variable changed;
};

void OnOutput(HMIDIOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
{
    if (message != MOM_DONE)
        return;
    auto& done = *reinterpret_cast<DoneRecord*>(instance);
    done.lastAt = Clock::now().time_since_epoch().count();
    {
        std::lock_guard lock(done.mutex);
        ++done.count;
    }
    done.changed.notify_all();
}

struct InstallFigures {
    double wallOverWire = 0;
    std::size_t lost = 0;
    std::size_t repeated = 0;
};

// Sends `count` messages on the port with that id, as an install does, and waits for them.
InstallFigures Install(UINT id, std::size_t count, ArrivalCount& arrivals)
{
    DoneRecord done;
    HMIDIOUT out = nullptr;
    if (midiOutOpen(&out, id, reinterpret_cast<DWORD_PTR>(&OnOutput), reinterpret_cast<DWORD_PTR>(&done),
                    CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
        throw std::runtime_error("cannot open the output port");
    std::vector<std::vector<unsigned char>> messages(count, std::vector<unsigned char>(MessageLength));
    std::vector<MIDIHDR> headers(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<unsigned char>& message = messages[i];
        message.front() = 0xF0;
        message[1] = static_cast<unsigned char>(i & 0x7F);
        message[2] = static_cast<unsigned char>((i >> 7) & 0x7F);
        for (std::size_t byte = 3; byte + 1 < MessageLength; ++byte)
            message[byte] = static_cast<unsigned char>((i + byte) & 0x7F);
        message.back() = 0xF7;
        headers[i].lpData = reinterpret_cast<LPSTR>(message.data());
        headers[i].dwBufferLength = static_cast<DWORD>(message.size());
        midiOutPrepareHeader(out, &headers[i], sizeof(MIDIHDR));
    }
    const Clock::time_point start = Clock::now();
    for (MIDIHDR& header : headers)
        if (midiOutLongMsg(out, &header, sizeof header) != MMSYSERR_NOERROR)
            throw std::runtime_error("the output port refused a message");
    const auto wire = winmm::DinByteTime * static_cast<long>(count * MessageLength);
    {
        std::unique_lock lock(done.mutex);
        done.changed.wait_for(lock, wire * 2 + 5s, [&] { return done.count >= count; });
    }
    InstallFigures figures;
    const Clock::time_point last{Clock::duration(done.lastAt.load())};
    figures.wallOverWire = std::chrono::duration<double>(last - start) / wire;
    arrivals.WaitFor(count, 2s);
    std::tie(figures.lost, figures.repeated) = arrivals.LostAndRepeated(count);
    for (MIDIHDR& header : headers)
        midiOutUnprepareHeader(out, &header, sizeof(MIDIHDR));
    midiOutClose(out);
    if (done.count < count)
        throw std::runtime_error("not every message came back done");
    return figures;
}

void Report(benchmark::State& state, const InstallFigures& figures)
{
    bench::ReportFigure(state, "wall_over_wire", figures.wallOverWire, bench::Target::AtMost(WallOverWireTarget));
    bench::ReportFigure(state, "lost", static_cast<double>(figures.lost), bench::Target::AtMost(0));
    bench::ReportFigure(state, "repeated", static_cast<double>(figures.repeated), bench::Target::AtMost(0));
}

void VirtualInstall(benchmark::State& state)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    ArrivalCount arrivals;
    auto peer = std::make_shared<winmm::VirtualOutput>("Pacing peer", MOD_MIDIPORT);
    peer->SetDinWireRate(true);
    peer->SetReceiver([&](const winmm::MidiBytes& message) { arrivals.Arrived(message); });
    winmm::VirtualDriver::Instance().Add(peer);
    winmm::SetCurrentDriver(&winmm::VirtualDriver::Instance());
    InstallFigures figures;
    for (auto _ : state)
        figures = Install(midiOutGetNumDevs() - 1, count, arrivals);
    winmm::VirtualDriver::Instance().Remove(*peer);
    Report(state, figures);
}

void CollectArrival(double, std::vector<unsigned char>* message, void* arrivals)
{
    static_cast<ArrivalCount*>(arrivals)->Arrived(*message);
}
void NoteError(RtMidiError::Type, const std::string&, void* failed) { *static_cast<bool*>(failed) = true; }

void JackInstallOn(benchmark::State& state, winmm::MidiDriver& driver)
{
    const auto count = static_cast<std::size_t>(state.range(0));
    ArrivalCount arrivals;
    bool failed = false;
    RtMidiIn peer(RtMidi::UNIX_JACK, "Pacing peer");
    peer.setErrorCallback(&NoteError, &failed);
    peer.ignoreTypes(false, false, false);
    peer.setCallback(&CollectArrival, &arrivals);
    peer.openVirtualPort("in");
    if (failed) {
        state.SkipWithError("no JACK server answers (scripts/bench starts one)");
        return;
    }
    winmm::SetCurrentDriver(&driver);
    std::optional<UINT> id;
    for (UINT candidate = 0; candidate < midiOutGetNumDevs(); ++candidate) {
        MIDIOUTCAPSA caps;
        if (midiOutGetDevCapsA(candidate, &caps, sizeof caps) == MMSYSERR_NOERROR && std::string(caps.szPname) == "Pacing peer:in")
            id = candidate;
    }
    if (!id) {
        state.SkipWithError("the peer's JACK port is not listed");
        return;
    }
    InstallFigures figures;
    for (auto _ : state)
        figures = Install(*id, count, arrivals);
    winmm::SetCurrentDriver(nullptr);
    Report(state, figures);
}

void JackInstall(benchmark::State& state)
{
    winmm::JackDriver driver;
    JackInstallOn(state, driver);
}

BENCHMARK(VirtualInstall)->Arg(40)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(JackInstall)->Arg(40)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
