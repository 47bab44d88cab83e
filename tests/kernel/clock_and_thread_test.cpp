#include "kernel/critical_section.h"
#include "kernel/thread.h"
#include "mfc/win_thread.h"
#include "testing/manual_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(ManualClock, MovesOnlyWhenTold)
{
    kernel::ManualClock clock(1000);
    EXPECT_EQ(GetTickCount(), 1000u);
    clock.Advance(250);
    EXPECT_EQ(GetTickCount(), 1250u);
    Sleep(100); // advances without blocking
    EXPECT_EQ(GetTickCount(), 1350u);
    clock.Set(7);
    EXPECT_EQ(GetTickCount(), 7u);
}

TEST(TickDifference, IsMeasuredAcrossTheWrap)
{
    // This start is 200 ticks short of zero, so advancing by 250 wraps the counter and leaves it
    // at 50.
    kernel::ManualClock clock(0xFFFFFFFFu - 199u);
    const DWORD before = GetTickCount();
    clock.Advance(250);
    EXPECT_LT(GetTickCount(), before);
    // Unsigned subtraction works modulo 2^32, so 50 minus the earlier, larger reading still gives
    // 250.
    EXPECT_EQ(static_cast<DWORD>(GetTickCount() - before), 250u);
}

TEST(RealClock, CanStartNearTheWrapAndKeepsCounting)
{
    // Zero is 21 ticks away, which the 60 ms sleep is sure to cross.
    kernel::StartRealClockAt(0xFFFFFFFFu - 20u);
    const DWORD before = GetTickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const DWORD after = GetTickCount();
    kernel::StartRealClockAt(0);
    EXPECT_LT(after, before) << "the counter should have wrapped";
    EXPECT_GE(static_cast<DWORD>(after - before), 60u);
    EXPECT_LT(static_cast<DWORD>(after - before), 5000u);
}

TEST(CriticalSection, IsRecursive)
{
    // Entered again on a thread of its own, so that a lock that is not recursive fails this test
    // within the deadline instead of hanging the program. A section left held by such a thread is
    // never freed: the thread stays blocked on it.
    auto* section = new CRITICAL_SECTION;
    InitializeCriticalSection(section);
    HANDLE nested = kernel::BeginThread([section] {
        EnterCriticalSection(section);
        EnterCriticalSection(section);
        LeaveCriticalSection(section);
        LeaveCriticalSection(section);
    });
    ASSERT_NE(nested, nullptr);
    const DWORD waited = WaitForSingleObject(nested, 5000);
    CloseHandle(nested);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "a second enter on the same thread blocked";
    DeleteCriticalSection(section);
    delete section;
}

UINT ReturnAtOnce(LPVOID) { return 0; }

TEST(AfxBeginThread, AutoDeletedThreadCanStillBeAwaitedThroughASharedHandle)
{
    CWinThread* worker = AfxBeginThread(ReturnAtOnce, nullptr, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(worker, nullptr);
    // The handle is shared while the thread is still suspended; once resumed, the worker may
    // delete itself and m_hThread could no longer be read.
    HANDLE end = kernel::ShareHandle(worker->m_hThread);
    worker->ResumeThread();
    // The worker deletes its own object as it ends; our reference stays valid.
    EXPECT_EQ(WaitForSingleObject(end, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(end, 0), WAIT_OBJECT_0);
    CloseHandle(end);
}

TEST(AfxBeginThread, ReportsAThreadThatCannotStart)
{
    kernel::ThreadCreationFailure failure;
    EXPECT_EQ(AfxBeginThread(ReturnAtOnce, nullptr), nullptr);
}

} // namespace
