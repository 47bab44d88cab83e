/*
 * Keeps the hooks pointer in one atomic, whose release store and acquire load let a calling thread
 * that sees the pointer also see the hooks set up before it was installed.
 */
#include "winmm/test_hooks.h"

#include <atomic>

namespace winmm {

namespace {
std::atomic<CallHooks*> g_hooks{nullptr};
}

void InstallCallHooks(CallHooks* hooks) { g_hooks.store(hooks, std::memory_order_release); }

CallHooks* InstalledCallHooks() { return g_hooks.load(std::memory_order_acquire); }

} // namespace winmm
