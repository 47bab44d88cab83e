#include "kernel/critical_section.h"
#include "kernel/kernel_object.h"
#include "kernel/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// Looks again until the condition holds or five seconds have passed; true when it held.
bool Eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(AutoResetEvent, SignalsBeforeAWaitMergeIntoOne)
{
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    // Without a waiter the signal is a flag, not a count: setting it twice leaves one signal, the
    // first wait takes it and the second times out.
    SetEvent(event);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(AutoResetEvent, EachSignalReleasesExactlyOneWaiter)
{
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> woken{0};
    std::thread first([&] { if (WaitForSingleObject(event, 5000) == WAIT_OBJECT_0) ++woken; });
    std::thread second([&] { if (WaitForSingleObject(event, 5000) == WAIT_OBJECT_0) ++woken; });
    ASSERT_TRUE(Eventually([&] { return event->Waiters() == 2; }));
    SetEvent(event);
    ASSERT_TRUE(Eventually([&] { return woken.load() == 1; }));
    // The released waiter has left the wait; the other still waits, and the signal is used up.
    EXPECT_EQ(event->Waiters(), 1);
    EXPECT_EQ(woken.load(), 1);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    SetEvent(event);
    first.join();
    second.join();
    EXPECT_EQ(woken.load(), 2);
    EXPECT_EQ(event->Waiters(), 0);
    CloseHandle(event);
}

TEST(ManualResetEvent, StaysSignalledUntilReset)
{
    // Manual reset and signalled from the start, so both waits succeed without a SetEvent.
    HANDLE event = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(AutoResetEvent, AWaiterAndASignallerInStepLoseNoSignalAndGainNone)
{
    // Each signal is answered before the next, so every one must release the waiter exactly once,
    // whether it finds the waiter asleep, on its way to sleep or not yet there.
    constexpr int Rounds = 20000;
    HANDLE request = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE answer = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    int released = 0;
    std::thread waiter([&] {
        for (int i = 0; i < Rounds; ++i) {
            ASSERT_EQ(WaitForSingleObject(request, 5000), WAIT_OBJECT_0);
            ++released;
            SetEvent(answer);
        }
    });
    for (int i = 0; i < Rounds; ++i) {
        SetEvent(request);
        ASSERT_EQ(WaitForSingleObject(answer, 5000), WAIT_OBJECT_0) << "round " << i;
    }
    waiter.join();
    EXPECT_EQ(released, Rounds);
    EXPECT_EQ(WaitForSingleObject(request, 0), WAIT_TIMEOUT);
    CloseHandle(request);
    CloseHandle(answer);
}

TEST(BatchedWakes, SignalsAtOnceAndWakesTheBlockedWaiterWhenTheBatchEnds)
{
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> woken{0};
    std::thread waiter([&] {
        if (WaitForSingleObject(event, 5000) == WAIT_OBJECT_0)
            ++woken;
    });
    // Blocked in the wait, not only about to wait: a waiter that came late would take the first
    // signal and leave the later ones to signal the event again.
    ASSERT_TRUE(Eventually([&] { return event->Waiters() == 1; }));
    {
        kernel::BatchedWakes batch;
        for (int buffer = 0; buffer < 3; ++buffer)
            SetEvent(event);
    }
    waiter.join();
    EXPECT_EQ(woken.load(), 1);
    // The three signals of the batch merged into the one that released the waiter.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(BatchedWakes, ASignalOfTheBatchIsSeenAtOnceByAWaiterThatLooks)
{
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    kernel::BatchedWakes batch;
    SetEvent(event);
    DWORD seen = WAIT_FAILED;
    std::thread([&] { seen = WaitForSingleObject(event, 0); }).join();
    EXPECT_EQ(seen, WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST(BatchedWakes, AThreadThatWaitsOrBlocksInsideItsBatchFirstWakesWhatItHolds)
{
    // The woken thread must act before this one can go on: holding its wake-up across this
    // thread's wait, or across a lock that the woken thread holds, would stall both.
    HANDLE request = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE answer = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    kernel::CriticalSection section;
    std::atomic<bool> lockHeld{false};
    DWORD firstRequest = WAIT_FAILED;
    DWORD secondRequest = WAIT_FAILED;
    std::thread helper([&] {
        firstRequest = WaitForSingleObject(request, 5000);
        SetEvent(answer);
        kernel::CriticalSectionLock lock(section);
        lockHeld = true;
        secondRequest = WaitForSingleObject(request, 5000);
    });
    {
        kernel::BatchedWakes batch;
        SetEvent(request);
        EXPECT_EQ(WaitForSingleObject(answer, 5000), WAIT_OBJECT_0);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!lockHeld.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        SetEvent(request);
        kernel::CriticalSectionLock lock(section);
    }
    helper.join();
    EXPECT_EQ(firstRequest, WAIT_OBJECT_0);
    EXPECT_EQ(secondRequest, WAIT_OBJECT_0);
    CloseHandle(request);
    CloseHandle(answer);
}

TEST(BatchedWakes, AnEventClosedByItsWaiterStaysUntilTheBatchHasWokenIt)
{
    // The waiter owns the only handle and closes it once released; the held wake-up keeps the
    // object alive (ASan sees a use after free otherwise).
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::atomic<bool> waiting{false};
    std::thread waiter([&] {
        waiting = true;
        WaitForSingleObject(event, 5000);
        CloseHandle(event);
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!waiting.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    {
        kernel::BatchedWakes batch;
        SetEvent(event);
    }
    waiter.join();
}

TEST(EventCreation, CanBeMadeToFail)
{
    kernel::EventCreationFailure failure;
    EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, nullptr), nullptr);
}

TEST(ThreadHandle, CanBeAwaitedAfterTheThreadHasEnded)
{
    std::atomic<bool> ran{false};
    HANDLE thread = kernel::BeginThread([&] { ran = true; });
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(ran.load());
    // Gone: the thread has dropped its own reference, ours is the last.
    ASSERT_TRUE(Eventually([&] { return thread->References() == 1; }));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
}

TEST(ThreadHandle, TimesOutWhileTheThreadRuns)
{
    // With manual reset the signal stays set, so it is not lost if the thread reaches its wait
    // late.
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = kernel::BeginThread([release] { WaitForSingleObject(release, INFINITE); });
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    SetEvent(release);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    // Closed after the thread has ended, because the thread waits on this handle.
    CloseHandle(release);
}

} // namespace
