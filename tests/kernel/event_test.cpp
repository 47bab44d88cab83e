/*
 * Checks how events and thread handles behave under WaitForSingleObject. The auto-reset tests show
 * that a successful wait consumes the signal, and the manual-reset test that it does not. The
 * thread tests use the thread's own handle as the thing awaited, both after its end and while an
 * event holds it back. Timeouts of several seconds are upper bounds for a slow machine, not
 * expected durations.
 */
#include "kernel/kernel_object.h"
#include "kernel/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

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
    // Gives both threads time to block, so that the one signal meets two waiters.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SetEvent(event);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (woken.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Leaves time for a second waiter, if wrongly released too, to show up in the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(woken.load(), 1);
    SetEvent(event);
    first.join();
    second.join();
    EXPECT_EQ(woken.load(), 2);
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
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
