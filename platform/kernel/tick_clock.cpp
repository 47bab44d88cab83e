#include "kernel/tick_clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace kernel {

namespace {

std::atomic<bool> g_manual{false};
std::atomic<DWORD> g_manualNow{0};
// Added to the steady clock's milliseconds; arithmetic wraps at 32 bits.
std::atomic<DWORD> g_realOffset{0};

// The action of AfterNextRead: written and taken on the thread named, which armed it.
std::function<void()> g_afterRead;
std::atomic<std::thread::id> g_afterReadThread{};
std::atomic<bool> g_afterReadArmed{false};

void RunActionAfterRead()
{
    if (!g_afterReadArmed.load(std::memory_order_acquire) || g_afterReadThread.load() != std::this_thread::get_id())
        return;
    g_afterReadArmed.store(false);
    std::function<void()> action = std::move(g_afterRead);
    g_afterRead = nullptr;
    action();
}

DWORD SteadyMilliseconds()
{
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

ManualClock::ManualClock(DWORD start)
{
    g_manualNow.store(start);
    g_manual.store(true);
}

ManualClock::~ManualClock()
{
    g_manual.store(false);
    g_afterReadArmed.store(false);
    g_afterRead = nullptr;
}

void ManualClock::Set(DWORD now) { g_manualNow.store(now); }
void ManualClock::Advance(DWORD milliseconds) { g_manualNow.fetch_add(milliseconds); }
DWORD ManualClock::Now() const { return g_manualNow.load(); }

void ManualClock::AfterNextRead(std::function<void()> action)
{
    g_afterRead = std::move(action);
    g_afterReadThread.store(std::this_thread::get_id());
    g_afterReadArmed.store(true, std::memory_order_release);
}

void StartRealClockAt(DWORD now) { g_realOffset.store(static_cast<DWORD>(now - SteadyMilliseconds())); }

} // namespace kernel

DWORD GetTickCount()
{
    if (kernel::g_manual.load()) {
        const DWORD now = kernel::g_manualNow.load();
        kernel::RunActionAfterRead();
        return now;
    }
    return static_cast<DWORD>(kernel::SteadyMilliseconds() + kernel::g_realOffset.load());
}

void Sleep(DWORD milliseconds)
{
    if (kernel::g_manual.load()) {
        kernel::g_manualNow.fetch_add(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
