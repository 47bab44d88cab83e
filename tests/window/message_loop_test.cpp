/*
 * Exercises the message queue, the timers and the nested loops of modal boxes. The queue tests
 * post numbered messages and check order, waking, peeking and the loss of messages for destroyed
 * windows. The timer tests replace real time with a manual clock, so due times are exact to the
 * millisecond. The nested loop tests script a box from inside its own loop, because MessageBoxA
 * does not return until it is answered.
 */
#include "test_window.h"

#include "mfc/win_thread.h"
#include "testing/manual_clock.h"
#include "ui/headless/headless_renderer.h"
#include "window/message_box.h"
#include "window/message_ids.h"
#include "window/message_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Lies in the range from WM_USER up that is left to a window class's own use, so system messages
// do not collide with it.
constexpr UINT Numbered = WM_USER + 1;
constexpr UINT_PTR WatchdogTimer = 99;

TEST(MessageLoop, PostsFromAnotherThreadArriveInOrderAndWakeTheWaitingLoop)
{
    // No renderer installed: the loop blocks until PostMessageA wakes it. A watchdog timer ends a
    // wait that no post woke, so a broken wake fails instead of hanging.
    test::TestWindow target;
    SetTimer(target.handle(), WatchdogTimer, 5000, nullptr);
    constexpr int Count = 200;
    std::thread poster([&] {
        for (int i = 0; i < Count; ++i) {
            // Pauses before messages 0, 50, 100 and 150 give the receiving loop time to empty the
            // queue and block, so that later posts have to wake it.
            if (i % 50 == 0)
                std::this_thread::sleep_for(20ms);
            PostMessageA(target.handle(), Numbered, static_cast<WPARAM>(i), 0);
        }
    });
    std::vector<WPARAM> received;
    while (received.size() < Count) {
        MSG message;
        // With a null window and no range, this takes any message of the thread. Nothing is
        // dispatched here; messages other than the numbered ones are simply dropped.
        GetMessageA(&message, nullptr, 0, 0);
        ASSERT_NE(message.message, WM_TIMER) << "the loop was not woken by the posts";
        if (message.message == Numbered)
            received.push_back(message.wParam);
    }
    // The thread posts to the target, so it is joined before the target goes out of scope.
    poster.join();
    for (int i = 0; i < Count; ++i)
        EXPECT_EQ(received[static_cast<std::size_t>(i)], static_cast<WPARAM>(i));
}

TEST(MessageLoop, PeekMessageNeverWaitsAndLeavesWhatItOnlyLooksAt)
{
    headless::HeadlessRenderer ui;
    test::TestWindow target;
    // A timer is running but not due for ten seconds; the peek below must report an empty queue
    // instead of waiting for it.
    SetTimer(target.handle(), WatchdogTimer, 10000, nullptr);
    ui.PumpWaiting();  // the first paint of the new window
    MSG message;
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms);

    PostMessageA(target.handle(), Numbered, 7, 0);
    // The first peek leaves the message in place, so the second still finds it and takes it. Only
    // then does the third find nothing.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
}

TEST(MessageLoop, DrainingUntilEmptyAlsoDrainsWhatIsPostedDuringDispatch)
{
    headless::HeadlessRenderer ui;
    std::vector<WPARAM> handled;
    test::TestWindow target([&](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != Numbered)
            return std::nullopt;
        handled.push_back(wParam);
        // Each message posts its successor while it is being handled: 0 posts 1, and so on until 5
        // posts nothing, which makes six in all.
        if (wParam < 5)
            PostMessageA(window, Numbered, wParam + 1, 0);
        return 0;
    });
    PostMessageA(target.handle(), Numbered, 0, 0);
    MSG message;
    // The peek must not remove the message, because PumpMessage fetches it itself. It also ensures
    // that something is waiting, so PumpMessage does not block.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE))
        AfxGetThread()->PumpMessage();
    EXPECT_EQ(handled, (std::vector<WPARAM>{0, 1, 2, 3, 4, 5}));
}

TEST(MessageLoop, AMessageForAWindowThatIsGoneIsLost)
{
    headless::HeadlessRenderer ui;
    int handled = 0;
    // Held by pointer so that the window can be destroyed in the middle of the test.
    auto target = std::make_unique<test::TestWindow>([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == Numbered)
            ++handled;
        return std::nullopt;
    });
    HWND handle = target->handle();
    // Accepted, since the window still exists. The message is queued but not yet handled when the
    // window goes, and pumping later must not deliver it.
    EXPECT_TRUE(PostMessageA(handle, Numbered, 0, 0));
    target.reset();
    EXPECT_FALSE(PostMessageA(handle, Numbered, 0, 0));
    ui.PumpWaiting();
    EXPECT_EQ(handled, 0);
}

// Timers count on GetTickCount, so a manual clock decides when they are due.
class Timers : public ::testing::Test {
protected:
    headless::HeadlessRenderer ui;
    test::TestWindow target;

    // The ids of the WM_TIMER messages that are waiting now, taken off the queue.
    std::vector<WPARAM> TakeTimers()
    {
        std::vector<WPARAM> ids;
        MSG message;
        // Timer messages are removed but not dispatched. Taking one also starts the timer's next
        // period, so when a test calls this affects when the timer is next due.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_TIMER)
                ids.push_back(message.wParam);
        }
        return ids;
    }
};

TEST_F(Timers, FireWhenDueAndOnceHoweverLateTheyAreTaken)
{
    kernel::ManualClock clock(1000);
    // The timer's id is 0, yet the return value must be nonzero, because zero means failure.
    EXPECT_NE(SetTimer(target.handle(), 0, 300, nullptr), 0u);
    clock.Advance(299);
    EXPECT_TRUE(TakeTimers().empty());
    clock.Advance(1);
    EXPECT_EQ(TakeTimers(), (std::vector<WPARAM>{0}));
    // The clock goes from 1300 to 2300, more than three periods of 300, yet a single message is
    // waiting.
    clock.Advance(1000);
    EXPECT_EQ(TakeTimers(), (std::vector<WPARAM>{0}));
    // The timer was taken at 2300 and is due again at 2600; the clock now stands at 2599.
    clock.Advance(299);
    EXPECT_TRUE(TakeTimers().empty()) << "the period counts from when the timer was taken";
    EXPECT_TRUE(KillTimer(target.handle(), 0));
    clock.Advance(1000);
    EXPECT_TRUE(TakeTimers().empty());
}

TEST_F(Timers, CountAcrossTheWrapOfTheTickCounter)
{
    // The counter starts 256 ticks below the wrap, so the timer is due at 44 after it. Comparing
    // the tick values directly would find the timer due at once; the elapsed time has to be
    // computed modulo 2^32.
    kernel::ManualClock clock(0xFFFFFF00);
    SetTimer(target.handle(), 3, 300, nullptr);
    clock.Advance(299);
    EXPECT_TRUE(TakeTimers().empty());
    clock.Advance(1);
    EXPECT_EQ(TakeTimers(), (std::vector<WPARAM>{3}));
}

TEST_F(Timers, EndWithTheirWindow)
{
    kernel::ManualClock clock(0);
    auto other = std::make_unique<test::TestWindow>();
    SetTimer(other->handle(), 5, 100, nullptr);
    SetTimer(target.handle(), 6, 100, nullptr);
    // Both timers would be due at 100. Destroying the window before then must take its timer along
    // and leave the other one running.
    other.reset();
    clock.Advance(100);
    EXPECT_EQ(TakeTimers(), (std::vector<WPARAM>{6}));
}

TEST(NestedLoops, AMessageBoxKeepsDispatchingPostsAndTimersToEveryWindow)
{
    headless::HeadlessRenderer ui;
    int ticksWhileBoxOpen = 0;
    bool postHandledInsideBox = false;
    bool ownerDisabledWhileOpen = false;
    test::TestWindow owner([&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Sampled for each message, so only those dispatched by the box's own loop are counted.
        bool boxOpen = ui.OpenMessageBox() != nullptr;
        if (message == WM_TIMER && boxOpen)
            ++ticksWhileBoxOpen;
        if (message == Numbered && boxOpen) {
            postHandledInsideBox = true;
            ownerDisabledWhileOpen = !IsWindowEnabled(window);
        }
        return std::nullopt;
    });
    SetTimer(owner.handle(), 1, 20, nullptr);
    // Declared outside the script because a step starts the thread and the test joins it after the
    // run.
    std::thread poster;
    ui.Then("the box is open", [&] { return ui.OpenMessageBox() != nullptr; },
            [&] { poster = std::thread([&] { PostMessageA(owner.handle(), Numbered, 0, 0); }); });
    // The box is answered only after the post and three ticks have arrived, so a box that held
    // messages back would never get its answer and the run would fail.
    ui.Then("a post and three ticks were handled inside the box", [&] { return postHandledInsideBox && ticksWhileBoxOpen >= 3; },
            [&] { ui.AnswerMessageBox(IDYES); });
    int answer = 0;
    ui.Run([&] { answer = MessageBoxA(owner.handle(), "Try Again?", "Test", MB_YESNO); });
    poster.join();

    EXPECT_EQ(answer, IDYES);
    EXPECT_TRUE(ownerDisabledWhileOpen);
    EXPECT_TRUE(IsWindowEnabled(owner.handle()));
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, "Try Again?");
    EXPECT_EQ(ui.MessageBoxes()[0].type, MB_YESNO);
    EXPECT_EQ(ui.MessageBoxes()[0].answer, IDYES);
}

TEST(NestedLoops, BoxesInsideBoxesEndInnermostFirstAndGiveTheOwnerBack)
{
    headless::HeadlessRenderer ui;
    // Runs while the outer box is dispatching, so the inner box opens within the outer one's loop
    // and has to end first.
    test::TestWindow owner([&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == Numbered)
            MessageBoxA(window, "inner", "Test", MB_OK);
        return std::nullopt;
    });
    HWND outer = nullptr;
    ui.Then("the outer box is open", [&] { return ui.OpenMessageBox() != nullptr; },
            [&] {
                outer = ui.OpenMessageBox();
                PostMessageA(owner.handle(), Numbered, 0, 0);
            });
    // OpenMessageBox gives the innermost box, so a handle other than the remembered one shows that
    // the inner box is up.
    ui.Then("the inner box is open", [&] { return ui.OpenMessageBox() != outer; }, [&] { ui.AnswerMessageBox(IDOK); });
    ui.Then("only the outer box is left", [&] { return ui.OpenMessageBox() == outer; },
            [&] {
                // Ending the inner box must not enable the owner; that happens only when the outer
                // box ends too.
                EXPECT_FALSE(IsWindowEnabled(owner.handle())) << "the outer box still holds its owner";
                ui.AnswerMessageBox(IDOK);
            });
    ui.Run([&] { MessageBoxA(owner.handle(), "outer", "Test", MB_OK); });
    EXPECT_TRUE(IsWindowEnabled(owner.handle()));
    EXPECT_EQ(ui.OpenMessageBox(), nullptr);
}

} // namespace
