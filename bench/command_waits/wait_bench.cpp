/*
 * Scripts a modal dialog run and measures it from outside. Callers queue steps through ThenInFound
 * and Then, and Run adds the closing step and blocks in DoModal until the script has closed the
 * dialog. Meanwhile the clock thread feeds the dialog, and the output's receiver notes when the
 * watched message passes. CPU readings taken inside the steps are turned into percentages
 * afterwards.
 */
#include "wait_bench.h"

#include "support/process_figures.h"

#include "window/common_controls.h"
#include "window/window_functions.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace bench {

// Asks for the clock of the stored thread, not of the caller, so a helper thread can read the UI
// thread's time too.
std::chrono::duration<double> ThreadCpu::Now() const
{
    clockid_t clock{};
    timespec time{};
    if (pthread_getcpuclockid(m_thread, &clock) != 0 || clock_gettime(clock, &time) != 0)
        throw std::runtime_error("no CPU clock of the UI thread");
    return std::chrono::duration<double>(time.tv_sec + time.tv_nsec / 1e9);
}

WaitBench::WaitBench()
    : instrumentOut(ports.AddInput("Korvane KV512")), instrumentIn(ports.AddOutput("Korvane KV512"))
{
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    instrumentIn.SetReceiver([this](const winmm::MidiBytes& message) {
        // An empty prefix matches nothing, and after the first match later messages leave the time
        // alone.
        if (!m_watched && !m_prefix.empty() && message.size() >= m_prefix.size()
            && std::equal(m_prefix.begin(), m_prefix.end(), message.begin())) {
            m_watchedAt = Clock::now();
            // Set after the time is written: WatchedAt tests this flag first, so it never reads a
            // half-written time.
            m_watched = true;
        }
    });
}

WaitBench::~WaitBench() { StopClock(); }

void WaitBench::ThenInFound(std::function<void()> action)
{
    bench.ui.Then(
        "the dialog is up", [this] { return Window() != nullptr && IsWindowVisible(Window()); },
        [this, action] {
            dialog.SetState(StateNotFound, 0);
            dialog.SetState(StateFound, 0);
            action();
        });
}

void WaitBench::Then(std::string description, std::function<bool()> condition, std::function<void()> action,
                     std::chrono::milliseconds timeout)
{
    bench.ui.Then(std::move(description), std::move(condition), std::move(action), timeout);
}

void WaitBench::Run()
{
    // Queued last, so every other step must be queued before Run.
    Then("the dialog can be closed", [this] { return bench.ui.OpenMessageBox() == nullptr && bench.ui.OpenFileDialog() == nullptr; },
         [this] { bench.ui.Close(Window()); });
    bench.ui.Run([this] { dialog.DoModal(); });
}

void WaitBench::StartClock()
{
    m_clockRunning = true;
    m_clock = std::thread([this] {
        auto next = Clock::now();
        while (m_clockRunning) {
            dialog.ReceiveShortMessage(0xF8, 0, 0);
            // Advancing from the previous due time keeps the time spent in the call from adding up
            // as drift.
            next += std::chrono::milliseconds(250);
            std::this_thread::sleep_until(next);
        }
    });
}

void WaitBench::StopClock()
{
    m_clockRunning = false;
    // Makes a second stop harmless, as when the destructor follows an explicit one.
    if (m_clock.joinable())
        m_clock.join();
}

void WaitBench::WatchOutput(std::vector<unsigned char> prefix) { m_prefix = std::move(prefix); }

std::optional<Clock::time_point> WaitBench::WatchedAt() const
{
    if (!m_watched)
        return std::nullopt;
    return m_watchedAt;
}

CpuReading ReadCpu(const WaitBench& bench) { return {Clock::now(), bench.uiCpu.Now(), ProcessCpuTime()}; }

double UiPercent(const CpuReading& from, const CpuReading& to)
{
    // 0.2 s of CPU over 10 s gives 2; the readings must differ in wall time.
    return 100.0 * (to.ui - from.ui).count() / std::chrono::duration<double>(to.wall - from.wall).count();
}

double ProcessPercent(const CpuReading& from, const CpuReading& to)
{
    // Can exceed 100 when several threads run at once.
    return 100.0 * (to.process - from.process).count() / std::chrono::duration<double>(to.wall - from.wall).count();
}

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

} // namespace bench
