#pragma once
// The main dialog run modally on the headless renderer over virtual ports, with the real clock, for
// timing the commands' waits: what the UI thread spends in a wait, and how soon a wait sees what
// the MIDI callback thread stored for it. A bench thread plays the callback thread: it hands the
// dialog clocks and replies as the input device would.

#include "harness/dialog_under_test.h"
#include "harness/updater_bench.h"
#include "testing/virtual_driver.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace bench {

using Clock = std::chrono::steady_clock;

// CPU time of one thread, readable from any thread.
class ThreadCpu {
public:
    ThreadCpu() : m_thread(pthread_self()) {}
    std::chrono::duration<double> Now() const;

private:
    pthread_t m_thread;
};

class WaitBench {
public:
    WaitBench();
    ~WaitBench();

    // Queues the step that, once the dialog is up, opens its ports, enters StateFound and runs
    // `action` there.
    void ThenInFound(std::function<void()> action);
    void Then(std::string description, std::function<bool()> condition, std::function<void()> action,
              std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Runs the dialog modally with the queued steps; closes it once the script is done.
    void Run();

    // A timing clock every 250 ms from a thread of its own, as a present instrument sends them.
    void StartClock();
    void StopClock();
    // Watches for the first message put on the output's wire that begins with these bytes. Before Run.
    void WatchOutput(std::vector<unsigned char> prefix);
    std::optional<Clock::time_point> WatchedAt() const;

    HWND Window() const { return dialog.GetSafeHwnd(); }
    int State() const { return dialog.m_state.load(); }

    winmm::VirtualPorts ports;
    winmm::VirtualInput& instrumentOut;
    winmm::VirtualOutput& instrumentIn;
    harness::UpdaterBench bench;
    harness::DialogUnderTest dialog;
    ThreadCpu uiCpu; // the thread that builds the bench is the UI thread

private:
    std::atomic<bool> m_clockRunning{false};
    std::thread m_clock;
    std::vector<unsigned char> m_prefix;
    std::atomic<bool> m_watched{false};
    Clock::time_point m_watchedAt;
};

// CPU of one core used by the UI thread and by the process between two readings, in percent.
struct CpuReading {
    Clock::time_point wall;
    std::chrono::duration<double> ui;
    std::chrono::duration<double> process;
};
CpuReading ReadCpu(const WaitBench& bench);
double UiPercent(const CpuReading& from, const CpuReading& to);
double ProcessPercent(const CpuReading& from, const CpuReading& to);
double Milliseconds(Clock::duration duration);

} // namespace bench
