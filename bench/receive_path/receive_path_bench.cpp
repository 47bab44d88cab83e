// The receive path of a backup, from the input port's parse to the dialog's collection, as a
// whole and step by step: the stream parser alone (per byte), the port (parse, buffers, callback),
// the port with the input device (delivery, the worker's wake-up), the dialog's receive operation
// alone, and the whole path with the dialog as the device's receiver. Every buffer is one dump
// message of 256 bytes, handed to the port one message at a time as a real port's driver does.
// Under callgrind (scripts/bench runs that too) the whole path reports instructions per buffer.

#include "support/figure.h"
#include "support/process_figures.h"

#include "harness/dialog_under_test.h"
#include "harness/updater_bench.h"
#include "midi/MIDIInDevice.h"
#include "simulator/korvane_memory.h"
#include "simulator/korvane_protocol.h"
#include "testing/virtual_driver.h"
#include "winmm/midi_api.h"
#include "winmm/midi_stream_parser.h"

#include <valgrind/callgrind.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <numeric>
#include <optional>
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

// What one dump cost a step: the wall time from the first byte handed to the port until the last
// buffer arrived, and the CPU time the path's threads spent on it (the process's, less what this
// thread spent looking whether it was done).
struct DumpCost {
    double wallSeconds;
    double cpuSeconds;
};

double ThisThreadCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// Hands the dump over with inject(), then waits until done() holds.
template <class Inject, class Done>
DumpCost MeasureDump(benchmark::State& state, Inject inject, Done done)
{
    const auto start = Clock::now();
    const double processBefore = bench::ProcessCpuTime().count();
    inject();
    const double lookingBefore = ThisThreadCpuSeconds();
    AwaitDelivery(state, done);
    const double looking = ThisThreadCpuSeconds() - lookingBefore;
    const double process = bench::ProcessCpuTime().count() - processBefore;
    return DumpCost{std::chrono::duration<double>(Clock::now() - start).count(), process - looking};
}

// The costs of the dumps through a step. Each figure is the median dump's, per buffer: on a shared
// machine some dumps wait milliseconds for a core before their first byte is parsed, which says
// nothing of the path. The CPU time is the path's cost; the wall time adds the waits for a core.
class DumpCosts {
public:
    void Add(DumpCost cost) { m_costs.push_back(cost); }
    void Report(benchmark::State& state, const std::string& step, std::optional<bench::Target> target = std::nullopt)
    {
        if (m_costs.empty())
            return;
        const double cpu = Median(&DumpCost::cpuSeconds);
        if (target)
            bench::ReportFigure(state, step + "_cpu_ns_per_buffer", cpu, *target);
        else
            bench::ReportFigure(state, step + "_cpu_ns_per_buffer", cpu);
        bench::ReportFigure(state, step + "_wall_ns_per_buffer", Median(&DumpCost::wallSeconds));
    }

private:
    double Median(double DumpCost::*part) const
    {
        std::vector<double> values;
        for (const DumpCost& cost : m_costs)
            values.push_back(cost.*part);
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2] * 1e9 / static_cast<double>(BlockCount());
    }

    std::vector<DumpCost> m_costs;
};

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
    DumpCosts costs;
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
        costs.Add(MeasureDump(state, [&] { InjectDump(instrument); },
                              [&] { return counter.buffers.load(std::memory_order_acquire) == BlockCount(); }));
        state.PauseTiming();
        midiInReset(handle);
        for (MIDIHDR& header : headers)
            midiInUnprepareHeader(handle, &header, sizeof(MIDIHDR));
        midiInClose(handle);
        state.ResumeTiming();
    }
    costs.Report(state, "port");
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
    DumpCosts costs;
    for (auto _ : state) {
        state.PauseTiming();
        receiver.buffers = 0;
        device.Open(0);
        for (std::size_t i = 0; i < BlockCount(); ++i)
            device.SupplyBuffer(&area[i * BufferSize]);
        device.Start();
        state.ResumeTiming();
        costs.Add(MeasureDump(state, [&] { InjectDump(instrument); },
                              [&] { return receiver.buffers.load(std::memory_order_acquire) == BlockCount(); }));
        state.PauseTiming();
        device.Close();
        state.ResumeTiming();
    }
    costs.Report(state, "port_and_device");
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
    DumpCosts costs;
    for (auto _ : state) {
        state.PauseTiming();
        dialog.StartBackup();
        state.ResumeTiming();
        costs.Add(MeasureDump(state, [&] {
            for (korvane::Message& message : copies)
                dialog.Dialog().ReceiveSysEx(reinterpret_cast<char*>(message.data()), static_cast<DWORD>(message.size()), 0, 0);
        }, [] { return true; }));
    }
    if (dialog.Collected() != BlockCount())
        state.SkipWithError("the dialog did not collect the dump");
    costs.Report(state, "dialog");
}
BENCHMARK(DialogReceive)->Unit(benchmark::kMicrosecond);

// One dump through the whole path, from the first byte handed to the port until the dialog holds
// the last block.
DumpCost WholePathOnce(benchmark::State& state, CollectingDialog& dialog)
{
    return MeasureDump(state, [&] { InjectDump(dialog.Instrument()); }, [&] { return dialog.LastBlockCollected(); });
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
    DumpCosts costs;
    for (auto _ : state) {
        state.PauseTiming();
        dialog.StartBackup();
        state.ResumeTiming();
        costs.Add(WholePathOnce(state, dialog));
    }
    if (dialog.Collected() != BlockCount())
        state.SkipWithError("the dialog did not collect the dump");
    costs.Report(state, "whole_path", bench::Target::AtMost(WholePathTargetNs));
}
BENCHMARK(WholePath)->Iterations(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
    if (out == nullptr) {
        state.SkipWithError("QS_CALLGRIND_OUT must name callgrind's output file");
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
// Only under valgrind: elsewhere the count would be nothing.
bool RegisterInstructionsUnderValgrind()
{
    if (RUNNING_ON_VALGRIND == 0)
        return false;
    benchmark::RegisterBenchmark("WholePathInstructions", WholePathInstructions)->Iterations(1)->Unit(benchmark::kMillisecond);
    return true;
}
const bool g_instructionsRegistered = RegisterInstructionsUnderValgrind();

} // namespace
