// The receive path of a backup, from the input port's parse to the dialog's collection, as a
// whole and step by step: the stream parser alone (per byte), the port (parse, buffers, callback),
// the port with the input device (delivery, the worker's wake-up), the dialog's receive operation
// alone, and the whole path with the dialog as the device's receiver. Every buffer is one dump
// message of 256 bytes, handed to the port one message at a time as a real port's driver does.
// Under callgrind (scripts/bench runs that too) the whole path reports instructions per buffer.

#include "support/figure.h"

#include "harness/dialog_under_test.h"
#include "harness/updater_bench.h"
#include "midi/MIDIInDevice.h"
#include "support/korvane_memory.h"
#include "support/korvane_protocol.h"
#include "winmm/midi_api.h"
#include "winmm/midi_stream_parser.h"
#include "winmm/virtual_driver.h"

#include <valgrind/callgrind.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double WholePathTargetNs = 2000;
constexpr std::size_t BufferSize = 256;

// The 224 numbered blocks of a dump, each exactly one input buffer long.
const korvane::MessageList& DumpBlocks()
{
    static const korvane::MessageList blocks = [] {
        const korvane::KorvaneMemory memory(7);
        const std::uint32_t id = korvane::Identity{}.instrumentId;
        korvane::MessageList list;
        for (int block = 0; block < korvane::KorvaneMemory::BlockCount; ++block)
            list.push_back(memory.BlockMessage(id, block));
        return list;
    }();
    return blocks;
}

std::size_t BlockCount() { return DumpBlocks().size(); }

void InjectDump(winmm::VirtualInput& port)
{
    for (const korvane::Message& message : DumpBlocks())
        port.Inject(message);
}

// Polls (yielding) until done() holds; a path that stops delivering ends the benchmark.
template <class Done>
void AwaitDelivery(benchmark::State& state, Done done)
{
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (Clock::now() > deadline) {
            state.SkipWithError("the receive path stopped delivering");
            return;
        }
        std::this_thread::yield();
    }
}

void ReportPerBuffer(benchmark::State& state, const std::string& name, double seconds, std::size_t buffers)
{
    const double ns = seconds * 1e9 / static_cast<double>(buffers);
    if (name == "whole_path_ns_per_buffer")
        bench::ReportFigure(state, name, ns, bench::Target::AtMost(WholePathTargetNs));
    else
        bench::ReportFigure(state, name, ns);
}

// ---- the stream parser alone ----

class NoEvents final : public winmm::MidiStreamEvents {
public:
    std::size_t bytes = 0;
    void ShortMessage(DWORD) override {}
    void InvalidShortMessage(DWORD) override {}
    void SysExBegin() override {}
    void SysExBytes(const unsigned char*, std::size_t length) override { bytes += length; }
    void SysExEnd() override {}
    void SysExBroken() override {}
};

void StreamParser(benchmark::State& state)
{
    std::vector<unsigned char> stream;
    for (const korvane::Message& message : DumpBlocks())
        stream.insert(stream.end(), message.begin(), message.end());
    winmm::MidiStreamParser parser;
    NoEvents events;
    double seconds = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const korvane::Message& message : DumpBlocks())
            parser.Feed(message.data(), message.size(), events);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        bytes += stream.size();
    }
    benchmark::DoNotOptimize(events.bytes);
    bench::ReportFigure(state, "parser_ns_per_byte", seconds * 1e9 / static_cast<double>(bytes));
}
BENCHMARK(StreamParser)->Unit(benchmark::kMicrosecond);

// ---- the port: parse, buffers, callback ----

struct PortCounter {
    std::atomic<std::size_t> buffers{0};
    static void Callback(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
    {
        if (message == MIM_LONGDATA)
            reinterpret_cast<PortCounter*>(instance)->buffers.fetch_add(1, std::memory_order_release);
    }
};

void InputPort(benchmark::State& state)
{
    winmm::VirtualPorts ports;
    winmm::VirtualInput& instrument = ports.AddInput("Bench In");
    std::vector<MIDIHDR> headers(BlockCount());
    std::vector<char> area(BlockCount() * BufferSize);
    double seconds = 0;
    std::size_t buffers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PortCounter counter;
        HMIDIIN handle = nullptr;
        if (midiInOpen(&handle, 0, reinterpret_cast<DWORD_PTR>(&PortCounter::Callback),
                       reinterpret_cast<DWORD_PTR>(&counter), CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
            throw std::runtime_error("cannot open the bench's input port");
        for (std::size_t i = 0; i < headers.size(); ++i) {
            headers[i] = MIDIHDR{};
            headers[i].lpData = &area[i * BufferSize];
            headers[i].dwBufferLength = BufferSize;
            midiInPrepareHeader(handle, &headers[i], sizeof(MIDIHDR));
            midiInAddBuffer(handle, &headers[i], sizeof(MIDIHDR));
        }
        midiInStart(handle);
        state.ResumeTiming();
        const auto start = Clock::now();
        InjectDump(instrument);
        AwaitDelivery(state, [&] { return counter.buffers.load(std::memory_order_acquire) == BlockCount(); });
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        buffers += BlockCount();
        state.PauseTiming();
        midiInReset(handle);
        for (MIDIHDR& header : headers)
            midiInUnprepareHeader(handle, &header, sizeof(MIDIHDR));
        midiInClose(handle);
        state.ResumeTiming();
    }
    ReportPerBuffer(state, "port_ns_per_buffer", seconds, buffers);
}
BENCHMARK(InputPort)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- the port with the input device ----

class CountingReceiver final : public midi::CMIDIReceiver {
public:
    std::atomic<std::size_t> buffers{0};
    void ReceiveSysEx(char*, DWORD, DWORD, UINT) override { buffers.fetch_add(1, std::memory_order_release); }
    void ReceiveShortMessage(DWORD, DWORD, UINT) override {}
    void OnSysExError(char*, DWORD, DWORD) override {}
    void OnShortMessageError(DWORD, DWORD) override {}
};

void InputDevice(benchmark::State& state)
{
    winmm::VirtualPorts ports;
    winmm::VirtualInput& instrument = ports.AddInput("Bench In");
    std::vector<char> area(BlockCount() * BufferSize);
    CountingReceiver receiver;
    midi::CMIDIInDevice device(&receiver);
    double seconds = 0;
    std::size_t buffers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        receiver.buffers = 0;
        device.Open(0);
        for (std::size_t i = 0; i < BlockCount(); ++i)
            device.SupplyBuffer(&area[i * BufferSize]);
        device.Start();
        state.ResumeTiming();
        const auto start = Clock::now();
        InjectDump(instrument);
        AwaitDelivery(state, [&] { return receiver.buffers.load(std::memory_order_acquire) == BlockCount(); });
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        buffers += BlockCount();
        state.PauseTiming();
        device.Close();
        state.ResumeTiming();
    }
    ReportPerBuffer(state, "port_and_device_ns_per_buffer", seconds, buffers);
}
BENCHMARK(InputDevice)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- the dialog ----

// The main dialog on virtual ports, its input port open on the instrument's, collecting a backup.
class CollectingDialog {
public:
    CollectingDialog() : m_instrument(m_ports.AddInput("Korvane KV512"))
    {
        m_ports.AddOutput("Korvane KV512");
        if (!m_dialog.Open())
            throw std::runtime_error("cannot open the dialog");
    }
    ~CollectingDialog() { m_dialog.DestroyWindow(); }

    // Ports reopened (fresh buffers), an empty collection, StateBackingUp.
    void StartBackup()
    {
        m_dialog.SetState(StateNotFound, 0);
        {
            kernel::CriticalSectionLock lock(m_dialog.m_dataLock);
            m_dialog.m_backupMessages.clear();
        }
        m_dialog.m_lastDumpBlock.store(0);
        m_dialog.m_state.store(StateBackingUp);
    }
    std::size_t Collected()
    {
        kernel::CriticalSectionLock lock(m_dialog.m_dataLock);
        return m_dialog.m_backupMessages.size();
    }
    bool LastBlockCollected() const { return m_dialog.m_lastDumpBlock.load() == static_cast<int>(BlockCount()) - 1; }
    winmm::VirtualInput& Instrument() { return m_instrument; }
    harness::DialogUnderTest& Dialog() { return m_dialog; }

private:
    winmm::VirtualPorts m_ports;
    winmm::VirtualInput& m_instrument;
    harness::UpdaterBench m_bench;
    harness::DialogUnderTest m_dialog;
};

void DialogReceive(benchmark::State& state)
{
    CollectingDialog dialog;
    std::vector<korvane::Message> copies = DumpBlocks();
    double seconds = 0;
    std::size_t buffers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dialog.StartBackup();
        state.ResumeTiming();
        const auto start = Clock::now();
        for (korvane::Message& message : copies)
            dialog.Dialog().ReceiveSysEx(reinterpret_cast<char*>(message.data()), static_cast<DWORD>(message.size()), 0, 0);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        buffers += BlockCount();
    }
    if (dialog.Collected() != BlockCount())
        state.SkipWithError("the dialog did not collect the dump");
    ReportPerBuffer(state, "dialog_ns_per_buffer", seconds, buffers);
}
BENCHMARK(DialogReceive)->Unit(benchmark::kMicrosecond);

// One dump through the whole path; the time from the first byte handed to the port until the
// dialog holds the last block.
double WholePathOnce(benchmark::State& state, CollectingDialog& dialog)
{
    const auto start = Clock::now();
    InjectDump(dialog.Instrument());
    AwaitDelivery(state, [&] { return dialog.LastBlockCollected(); });
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same, with the looks at the dialog a millisecond apart, so that the looking adds next to
// nothing to the instructions counted.
void WholePathLookingRarely(benchmark::State& state, CollectingDialog& dialog)
{
    InjectDump(dialog.Instrument());
    AwaitDelivery(state, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return dialog.LastBlockCollected();
    });
}

void WholePath(benchmark::State& state)
{
    CollectingDialog dialog;
    double seconds = 0;
    std::size_t buffers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dialog.StartBackup();
        state.ResumeTiming();
        seconds += WholePathOnce(state, dialog);
        buffers += BlockCount();
    }
    if (dialog.Collected() != BlockCount())
        state.SkipWithError("the dialog did not collect the dump");
    ReportPerBuffer(state, "whole_path_ns_per_buffer", seconds, buffers);
}
BENCHMARK(WholePath)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Instructions of every thread between the first byte and the last block collected, read back
// from callgrind's own dump (QS_CALLGRIND_OUT names it); only meaningful under callgrind.
double CallgrindTotal(const std::string& path)
{
    std::ifstream dump(path);
    std::string line;
    double total = 0;
    while (std::getline(dump, line)) {
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
            total = std::max(total, std::strtod(line.c_str() + line.find(':') + 1, nullptr));
    }
    return total;
}

void WholePathInstructions(benchmark::State& state)
{
    const char* out = std::getenv("QS_CALLGRIND_OUT");
    if (RUNNING_ON_VALGRIND == 0 || out == nullptr) {
        state.SkipWithError("counts instructions under callgrind only (scripts/bench runs it so)");
        for (auto _ : state) {
        }
        return;
    }
    CollectingDialog dialog;
    DumpBlocks(); // made before the count starts
    for (auto _ : state) {
        dialog.StartBackup();
        CALLGRIND_ZERO_STATS;
        WholePathLookingRarely(state, dialog);
        CALLGRIND_DUMP_STATS_AT("receive path");
    }
    // Each dump of the run is written to its own numbered file; the last one is this iteration's.
    double instructions = 0;
    for (int part = 1; part <= 8; ++part) {
        const double total = CallgrindTotal(std::string(out) + "." + std::to_string(part));
        if (total > 0)
            instructions = total;
    }
    bench::ReportFigure(state, "instructions_per_buffer", instructions / static_cast<double>(BlockCount()));
}
BENCHMARK(WholePathInstructions)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
