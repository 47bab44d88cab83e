#include "testing/manual_clock.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace kernel {

namespace {

// The clocks are of static storage, so a thread that still reads one after it was replaced reads
// a live object.
class ManualTicks final : public TickSource {
public:
    DWORD Now() override
    {
        const DWORD read = now.load();
        RunActionAfterRead();
        return read;
    }
    void Sleep(DWORD milliseconds) override { now.fetch_add(milliseconds); }

    // The action of AfterNextRead: written and taken on the thread named, which armed it.
    void RunActionAfterRead()
    {
        if (!afterReadArmed.load(std::memory_order_acquire) || afterReadThread.load() != std::this_thread::get_id())
            return;
        afterReadArmed.store(false);
        std::function<void()> action = std::move(afterRead);
        afterRead = nullptr;
        action();
    }

    std::atomic<DWORD> now{0};
    std::function<void()> afterRead;
    std::atomic<std::thread::id> afterReadThread{};
    std::atomic<bool> afterReadArmed{false};
};

// The steady clock moved by an offset; arithmetic wraps at 32 bits.
class OffsetTicks final : public TickSource {
public:
    DWORD Now() override { return static_cast<DWORD>(SteadyMilliseconds() + offset.load()); }
    void Sleep(DWORD milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

    std::atomic<DWORD> offset{0};
};

ManualTicks g_manual;
OffsetTicks g_offset;

} // namespace

ManualClock::ManualClock(DWORD start)
{
    g_manual.now.store(start);
    m_before = SetTickSource(&g_manual);
}

ManualClock::~ManualClock()
{
    SetTickSource(m_before);
    g_manual.afterReadArmed.store(false);
    g_manual.afterRead = nullptr;
}

void ManualClock::Set(DWORD now) { g_manual.now.store(now); }
void ManualClock::Advance(DWORD milliseconds) { g_manual.now.fetch_add(milliseconds); }
DWORD ManualClock::Now() const { return g_manual.now.load(); }

void ManualClock::AfterNextRead(std::function<void()> action)
{
    g_manual.afterRead = std::move(action);
    g_manual.afterReadThread.store(std::this_thread::get_id());
    g_manual.afterReadArmed.store(true, std::memory_order_release);
}

void StartRealClockAt(DWORD now)
{
    g_offset.offset.store(static_cast<DWORD>(now - SteadyMilliseconds()));
    SetTickSource(&g_offset);
}

} // namespace kernel
