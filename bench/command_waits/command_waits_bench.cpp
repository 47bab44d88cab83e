// The commands' waits over 10 s each: the backup collection (the instrument sending a block now and
// then), the restore's wait for [ Write ] (status polled every 300 ms), and the install loop (an
// image of 10 s on a DIN-rate cable). Figures: CPU of one core that the UI thread uses in the wait
// (target at most 2 %; the process's as information), and how long after the callback thread stored
// what ends the wait the command goes on: what waiting on the queue instead of looking again at
// once costs (target at most 10 ms). For the install, how much longer it takes than its bytes' wire
// time.
// The dialog runs on the headless renderer, which wakes a wait every 2 ms while a step of its script
// waits (the desktop's waits last up to the full 10 ms): the CPU figures are upper bounds, the
// reaction times lower ones; the code bounds a reaction by its 10 ms time-out.

#include "wait_bench.h"

#include "support/figure.h"

#include "harness/message_files.h"
#include "simulator/korvane_memory.h"
#include "simulator/korvane_protocol.h"

#include <thread>

namespace {

using bench::Clock;
using bench::CpuReading;
using bench::ReadCpu;

constexpr auto WaitTime = std::chrono::seconds(10);
constexpr double CpuTargetPercent = 2;
constexpr double ReactionTargetMs = 10;
const std::uint32_t InstrumentId = korvane::Identity{}.instrumentId;
const korvane::KorvaneMemory Memory(7);

void ReportWait(benchmark::State& state, const CpuReading& from, const CpuReading& to)
{
    bench::ReportFigure(state, "ui_cpu_pct", bench::UiPercent(from, to), bench::Target::AtMost(CpuTargetPercent));
    bench::ReportFigure(state, "process_cpu_pct", bench::ProcessPercent(from, to));
}

void RestoreWaitForWrite(benchmark::State& state)
{
    for (auto _ : state) {
        bench::WaitBench run;
        const std::string path = (run.bench.settings.Folder() / "memory.kv512bak").string();
        harness::WriteMessageFile(path, {Memory.BlockMessage(InstrumentId, 0)});
        run.WatchOutput({0xF0, 0x00, 0x03, 0x4E, 0x01, 0x14}); // the file's block, not a status request
        CpuReading from{}, to{};
        Clock::time_point pressed{};
        std::thread pressing;
        run.StartClock();
        run.ThenInFound([&] {
            run.bench.ui.QueueFileDialogAnswer(path);
            run.bench.ui.Click(run.Window(), IDC_RESTORE);
        });
        run.Then("the wait for [ Write ] has begun", [&] { return run.State() == StateRestoreWait; },
                 [&] { from = ReadCpu(run); });
        run.Then("ten seconds of waiting", [&] { return Clock::now() - from.wall >= WaitTime; }, [&] {
            to = ReadCpu(run);
            // As the receive path stores a status reply with [ Write ] pressed.
            pressing = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                kernel::CriticalSectionLock lock(run.dialog.m_dataLock);
                pressed = Clock::now();
                run.dialog.m_statusBytes = {0x00, 0x00, 0x40};
            });
        });
        run.Then("the restore is done", [&] { return run.bench.ui.OpenMessageBox() != nullptr; },
                 [&] { run.bench.ui.AnswerMessageBox(IDOK); });
        run.Run();
        pressing.join();
        run.StopClock();
        ReportWait(state, from, to);
        const auto sent = run.WatchedAt();
        bench::ReportFigure(state, "reaction_ms", sent ? bench::Milliseconds(*sent - pressed) : -1,
                            bench::Target::AtMost(ReactionTargetMs));
    }
}

void BackupCollection(benchmark::State& state)
{
    for (auto _ : state) {
        bench::WaitBench run;
        CpuReading from{}, to{};
        Clock::time_point ended{};
        std::optional<Clock::time_point> saveShown;
        std::thread instrument;
        run.StartClock();
        run.ThenInFound([&] { run.bench.ui.Click(run.Window(), IDC_BACKUP); });
        run.Then("the collection has begun", [&] { return run.State() == StateBackingUp; }, [&] {
            from = ReadCpu(run);
            // The whole dump at once, then one block a second, well inside the 2 s silence limit,
            // then the end marker.
            instrument = std::thread([&] {
                auto receive = [&](korvane::Message message) {
                    run.dialog.ReceiveSysEx(reinterpret_cast<char*>(message.data()), static_cast<DWORD>(message.size()), 0, 0);
                };
                for (int block = 0; block < korvane::KorvaneMemory::BlockCount; ++block)
                    receive(Memory.BlockMessage(InstrumentId, block));
                for (int bank = 0; bank < korvane::KorvaneMemory::BankCount; ++bank)
                    receive(Memory.BankRecordMessage(InstrumentId, bank));
                while (Clock::now() - from.wall < WaitTime) {
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                    receive(Memory.BlockMessage(InstrumentId, korvane::KorvaneMemory::BlockCount - 1));
                }
                to = ReadCpu(run);
                ended = Clock::now();
                receive(korvane::KorvaneMemory::EndMarkerMessage(InstrumentId));
            });
        });
        run.Then("the save dialog opens", [&] { return run.bench.ui.OpenFileDialog() != nullptr; }, [&] {
            saveShown = Clock::now();
            run.bench.ui.AnswerFileDialog(std::nullopt);
        });
        run.Run();
        instrument.join();
        run.StopClock();
        ReportWait(state, from, to);
        bench::ReportFigure(state, "reaction_ms", saveShown ? bench::Milliseconds(*saveShown - ended) : -1,
                            bench::Target::AtMost(ReactionTargetMs));
    }
}

void InstallLoop(benchmark::State& state)
{
    // 10 s of bytes on a DIN cable, in firmware-sized messages.
    constexpr std::size_t MessageBytes = 256;
    const std::size_t messages = static_cast<std::size_t>(WaitTime / winmm::DinByteTime) / MessageBytes;
    SysExMessageList image;
    for (std::size_t index = 0; index < messages; ++index) {
        SysExMessage message(MessageBytes, static_cast<unsigned char>(index % 0x70));
        message.front() = 0xF0;
        message.back() = 0xF7;
        image.push_back(message);
    }
    for (auto _ : state) {
        bench::WaitBench run;
        run.instrumentIn.SetDinWireRate(true);
        CpuReading from{}, to{};
        run.ThenInFound([&] {
            run.dialog.m_firmwareMessages = image;
            from = ReadCpu(run);
            run.dialog.PostMessage(WM_SETSTATE, StateInstalling, 0);
        });
        run.Then("the install has ended", [&] { return run.State() == StateReleaseWrite; }, [&] { to = ReadCpu(run); });
        run.Run();
        ReportWait(state, from, to);
        const auto wireTime = winmm::DinByteTime * static_cast<long>(messages * MessageBytes);
        bench::ReportFigure(state, "longer_than_wire_ms", bench::Milliseconds(to.wall - from.wall - wireTime),
                            bench::Target::AtMost(ReactionTargetMs));
    }
}

BENCHMARK(RestoreWaitForWrite)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BackupCollection)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(InstallLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
