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
    // Gone: the thread has dropped its own reference, ours is the last.
    ASSERT_TRUE(Eventually([&] { return thread->References() == 1; }));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
}

TEST(ThreadHandle, TimesOutWhileTheThreadRuns)
{
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = kernel::BeginThread([release] { WaitForSingleObject(release, INFINITE); });
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    SetEvent(release);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(release);
}

} // namespace
