// What the backup's waiting loop costs on the desktop: the main dialog in its real window on an X
// server (scripts/bench starts an Xvfb and names it in DISPLAY), the loop setting the progress bar
// and dispatching what waits, as Backup does on every pass. Two phases: the dump arriving (the
// position moves 224 times in 2 s) and the 2 s of silence after a dump without end marker (the
// same position on every pass). Figures: CPU % of one core of the X server and of the tool.

#include "support/figure.h"
#include "support/process_figures.h"

#include "app/KVFwUpdateDlg.h"
#include "harness/dialog_under_test.h"
#include "harness/updater_bench.h"
#include "res/resource.h"
#include "ui/fltk/fltk_renderer.h"
#include "window/message_ids.h"
#include "window/window_functions.h"

#include <FL/x.H>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto PhaseLength = std::chrono::seconds(2);
constexpr int BlocksInDump = 224;

// The X server that FLTK is connected to: the process at the other end of its socket, or 0.
pid_t XServerPid()
{
    if (fl_display == nullptr)
        return 0;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(ConnectionNumber(fl_display), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return 0;
    return peer.pid;
}

// CPU time (user + system) of another process, from /proc/<pid>/stat.
double ProcessCpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14 || number == 15)
            ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct PhaseCpu {
    double serverPercent;
    double toolPercent;
};

// Runs the loop for one phase; position(elapsed) is what the bar is set to on each pass.
template <class Position>
PhaseCpu RunPhase(HWND progress, pid_t server, Position position)
{
    const double serverBefore = ProcessCpuSeconds(server);
    const double toolBefore = bench::ProcessCpuTime().count();
    const auto start = Clock::now();
    for (auto elapsed = Clock::duration::zero(); elapsed < PhaseLength; elapsed = Clock::now() - start) {
        SendMessageA(progress, PBM_SETPOS, static_cast<WPARAM>(position(elapsed)), 0);
        PumpWaitingMessages();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return PhaseCpu{(ProcessCpuSeconds(server) - serverBefore) / seconds * 100.0,
                    (bench::ProcessCpuTime().count() - toolBefore) / seconds * 100.0};
}

void BackupLoopOnTheDesktop(benchmark::State& state)
{
    harness::UpdaterBench bench;
    std::string error;
    std::unique_ptr<fltk_ui::FltkRenderer> screen = fltk_ui::FltkRenderer::Open(error);
    const pid_t server = screen ? XServerPid() : 0;
    if (server == 0) {
        state.SkipWithError(("needs DISPLAY naming a local X server (scripts/bench starts an Xvfb): " + error).c_str());
        for (auto _ : state) {
        }
        return;
    }
    window::Renderer* previous = window::SetRenderer(screen.get());
    PhaseCpu arriving{}, silent{};
    {
        harness::DialogUnderTest dialog;
        if (!dialog.Open())
            throw std::runtime_error("cannot open the dialog");
        HWND window = dialog.GetSafeHwnd();
        ShowWindow(window, SW_SHOW);
        HWND progress = GetDlgItem(window, IDC_PROGRESS);
        // Let the window be mapped and drawn first.
        for (const auto until = Clock::now() + std::chrono::milliseconds(500); Clock::now() < until;)
            PumpWaitingMessages();
        for (auto _ : state) {
            arriving = RunPhase(progress, server, [](Clock::duration elapsed) {
                const auto block = elapsed * BlocksInDump / PhaseLength;
                return static_cast<int>(block * 1000 / BlocksInDump);
            });
            silent = RunPhase(progress, server, [](Clock::duration) { return 500; });
        }
        dialog.DestroyWindow();
    }
    window::SetRenderer(previous);
    bench::ReportFigure(state, "x_server_cpu_percent_while_arriving", arriving.serverPercent);
    bench::ReportFigure(state, "tool_cpu_percent_while_arriving", arriving.toolPercent);
    bench::ReportFigure(state, "x_server_cpu_percent_in_silence", silent.serverPercent);
    bench::ReportFigure(state, "tool_cpu_percent_in_silence", silent.toolPercent);
}
BENCHMARK(BackupLoopOnTheDesktop)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
