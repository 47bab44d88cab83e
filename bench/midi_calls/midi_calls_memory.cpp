// Memory of a long session's MIDI traffic: the resident size of the process after 100,000 short
// messages on an open output port (a clock's worth of MIDI Stops, status requests and firmware
// messages over many hours). A session must not grow with the number of calls it has made.

#include "support/figure.h"
#include "support/process_figures.h"

#include "winmm/midi_api.h"
#include "testing/virtual_driver.h"

#include <memory>
#include <stdexcept>

namespace {

constexpr int CallCount = 100'000;
constexpr double GrowthTargetMiB = 1.0;
constexpr DWORD MidiStop = 0xFC;

void IgnoreCallback(HMIDIOUT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

void MidiCallsResidentMemory(benchmark::State& state)
{
    auto peer = std::make_shared<winmm::VirtualOutput>("Bench Out", MOD_MIDIPORT);
    peer->SetReceiver([](const winmm::MidiBytes&) {}); // keeps nothing of what is sent
    winmm::VirtualDriver::Instance().Add(peer);
    winmm::SetCurrentDriver(&winmm::VirtualDriver::Instance());

    HMIDIOUT out = nullptr;
    if (midiOutOpen(&out, midiOutGetNumDevs() - 1, reinterpret_cast<DWORD_PTR>(&IgnoreCallback), 0,
                    CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
        throw std::runtime_error("cannot open the bench's output port");

    double before = 0, after = 0;
    for (auto _ : state) {
        before = bench::ResidentMiB();
        for (int call = 0; call < CallCount; ++call)
            benchmark::DoNotOptimize(midiOutShortMsg(out, MidiStop));
        after = bench::ResidentMiB();
    }
    midiOutClose(out);
    winmm::VirtualDriver::Instance().Remove(*peer);

    bench::ReportFigure(state, "rss_before_MiB", before);
    bench::ReportFigure(state, "rss_after_MiB", after);
    bench::ReportFigure(state, "growth_MiB", after - before, bench::Target::AtMost(GrowthTargetMiB));
}

BENCHMARK(MidiCallsResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
