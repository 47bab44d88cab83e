#include "kernel/tick_clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace kernel {

namespace {
std::atomic<TickSource*> g_source{nullptr};
}

TickSource* SetTickSource(TickSource* source) { return g_source.exchange(source); }

DWORD SteadyMilliseconds()
{
    using namespace std::chrono;
    return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace kernel

DWORD GetTickCount()
{
    if (kernel::TickSource* source = kernel::g_source.load())
        return source->Now();
    return kernel::SteadyMilliseconds();
}

void Sleep(DWORD milliseconds)
{
    if (kernel::TickSource* source = kernel::g_source.load()) {
        source->Sleep(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
