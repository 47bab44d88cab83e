// Input buffers over a long session: after 5,000 status replies on one opening of the input port
// (the polls of a wait for [ Write ] of 25 minutes), how many of the 1,024 buffers the port still
// has to put system-exclusive input in. Each buffer handled goes back to the port, so the answer
// must stay 1,024; a budget of buffers per opening would leave none.

#include "support/figure.h"

#include "midi/MIDIInDevice.h"
#include "midi/MIDIReceiver.h"
#include "midi/sysex_buffers.h"
#include "simulator/korvane_protocol.h"
#include "testing/fault_injection.h"
#include "testing/virtual_driver.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t Replies = 5000;
constexpr std::size_t Batch = 100;

class CountingReceiver : public midi::CMIDIReceiver {
public:
    void ReceiveSysEx(char*, DWORD, DWORD, UINT) override { ++buffers; }
    void ReceiveShortMessage(DWORD, DWORD, UINT) override {}
    void OnSysExError(char*, DWORD, DWORD) override { ++buffers; }
    void OnShortMessageError(DWORD, DWORD) override {}
    std::atomic<std::size_t> buffers{0};
};

// Waits until the condition holds; false after a few seconds (what was sent is then lost).
template <class Condition>
bool Within(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void InputBuffersInFlight(benchmark::State& state)
{
    winmm::VirtualPorts ports;
    winmm::VirtualInput& peer = ports.AddInput("Bench In");
    const korvane::Message reply = korvane::BuildStatusReply(korvane::Identity{}.instrumentId, false);
    std::size_t inFlight = 0;
    std::size_t heard = 0;
    for (auto _ : state) {
        CountingReceiver receiver;
        std::vector<char> memory(SysExBufferCount * SysExBufferSize);
        midi::CMIDIInDevice device(&receiver);
        device.Open(0);
        for (std::size_t buffer = 0; buffer < SysExBufferCount; ++buffer)
            device.SupplyBuffer(&memory[buffer * SysExBufferSize]);
        device.Start();
        const std::size_t addedAtStart = winmm::CallCount(winmm::MidiCall::InAddBuffer);
        // In batches that the port's buffers can hold, each handed in once the last was heard.
        for (std::size_t sent = 0; sent < Replies; sent += Batch) {
            for (std::size_t copy = 0; copy < Batch; ++copy)
                peer.Inject(reply);
            if (!Within([&] { return receiver.buffers >= sent + Batch; }))
                break;
        }
        Within([&] { return winmm::CallCount(winmm::MidiCall::InAddBuffer) - addedAtStart >= receiver.buffers; });
        heard = receiver.buffers;
        // Handed to the port, less the ones it filled and gave back.
        inFlight = winmm::CallCount(winmm::MidiCall::InAddBuffer) - heard;
        device.Close();
    }
    bench::ReportFigure(state, "replies_heard", static_cast<double>(heard), bench::Target::AtLeast(Replies));
    bench::ReportFigure(state, "buffers_in_flight", static_cast<double>(inFlight),
                        bench::Target::AtLeast(SysExBufferCount));
}

BENCHMARK(InputBuffersInFlight)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
