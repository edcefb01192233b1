// The message system: posted messages and dead handles, peeking, sending across threads, broadcasting,
// the quit request and utility windows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/classes/Messages.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Exercises message delivery from the receiving side: handlers append what reaches them to a log
// or counter, and the tests compare that with what was posted, sent or broadcast. A post stays
// queued until the event loop or ProcessPostedMessages delivers it, while a send comes back with
// the handler's result. Where a worker sends, the GUI thread keeps delivering, in a guarded event
// loop or a drain loop, until the worker posts a done notice. The queue, quit request and
// exception handler outlive a single test, so the fixture resets them after each one.
struct Received
{
    HWND wnd;
    Cardinal msg;
    WPARAM wParam;
    friend bool operator==(const Received &, const Received &) = default;
};

// Registers itself on construction and unregisters once: Destroy zeroes the handle, so a second
// call does nothing. The log is borrowed and must outlive the recorder.
class TRecorder : public TMessageTarget
{
public:
    explicit TRecorder(std::vector<Received> *log) : FLog(log), FHandle(RegisterMessageTarget(this)) {}
    ~TRecorder() override { Destroy(); }
    void Destroy()
    {
        if (FHandle)
            UnregisterMessageTarget(FHandle);
        FHandle = 0;
    }
    HWND Handle() const { return FHandle; }
    void WindowProcMessage(TMessage &Message) override
    {
        // The recorder's own handle goes into the entry, so several recorders can share one log
        // and still be told apart.
        FLog->push_back({FHandle, Message.Msg, Message.WParam});
        Message.Result = Result;
    }
    // Given back for every message; a non-zero value ends a broadcast at this recorder.
    LRESULT Result = 0;

private:
    std::vector<Received> *FLog;
    HWND FHandle;
};

// Leaves nothing behind for the next test.
class MessagesTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Delivers leftovers now, so that a message still queued here is not counted by the next
        // test's drain.
        ProcessPostedMessages();
        ClearQuitRequest();
        SetMessageExceptionHandler(nullptr);
    }
};

// Runs the Qt event loop until Done() is called from a message handler; a guard ends a broken test instead of
// hanging it (it never fires in a passing run).
class LoopUntilDone
{
public:
    LoopUntilDone()
    {
        // A worker ends the loop by posting to this handle. A notice posted before Run stays
        // queued until exec delivers it, so the quit is not lost.
        FDone = AllocateHWnd([this](TMessage &) { FLoop.quit(); });
        // FLoop is the context object: if it is destroyed first, Qt drops the callback and the
        // captured this is not used.
        QTimer::singleShot(30000, &FLoop, [this] {
            FTimedOut = true;
            FLoop.quit();
        });
    }
    ~LoopUntilDone() { DeallocateHWnd(FDone); }
    HWND DoneHandle() const { return FDone; }
    bool Run()
    {
        FLoop.exec();
        return !FTimedOut;
    }

private:
    QEventLoop FLoop;
    HWND FDone = 0;
    bool FTimedOut = false;
};

} // namespace

TEST_F(MessagesTest, PostedMessagesArriveInOrderThroughTheEventLoop)
{
    std::vector<Received> log;
    TRecorder a(&log);
    TRecorder b(&log);
    EXPECT_TRUE(PostMessage(a.Handle(), WM_USER, 1));
    EXPECT_TRUE(PostMessage(b.Handle(), WM_USER + 1, 2));
    EXPECT_TRUE(PostMessage(a.Handle(), WM_USER, 3));
    EXPECT_TRUE(log.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(
        log, (std::vector<Received>{{a.Handle(), WM_USER, 1}, {b.Handle(), WM_USER + 1, 2}, {a.Handle(), WM_USER, 3}}));
}

TEST_F(MessagesTest, MessagesForADestroyedHandleAreDropped)
{
    std::vector<Received> log;
    auto first = std::make_unique<TRecorder>(&log);
    const HWND dead = first->Handle();
    // Queued while the window is still alive, so this covers loss at destruction, not refusal of
    // the post.
    PostMessage(dead, WM_USER, 1);
    first.reset();
    // A handle is never given out again, so a newer window never receives the old window's messages.
    TRecorder second(&log);
    EXPECT_NE(second.Handle(), dead);
    EXPECT_FALSE(IsWindow(dead));
    EXPECT_FALSE(PostMessage(dead, WM_USER, 2));
    EXPECT_EQ(SendMessage(dead, WM_USER, 3), 0);
    TMsg msg;
    EXPECT_FALSE(PeekMessage(msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(ProcessPostedMessages(), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.empty());
}

TEST_F(MessagesTest, AWindowDestroyedByAnEarlierMessageMissesItsQueuedOnes)
{
    std::vector<Received> log;
    auto victim = std::make_unique<TRecorder>(&log);
    // Destroys the victim in the middle of a drain, when the victim's own message is already
    // queued behind this one.
    HWND killer = AllocateHWnd([&](TMessage &) { victim.reset(); });
    PostMessage(killer, WM_USER);
    PostMessage(victim->Handle(), WM_USER + 2);
    // Only the killer's message counts; the one whose window died during the round is left out of
    // the result.
    EXPECT_EQ(ProcessPostedMessages(), 1);
    EXPECT_TRUE(log.empty());
    DeallocateHWnd(killer);
}

TEST_F(MessagesTest, PeekFiltersByHandleAndRange)
{
    std::vector<Received> log;
    TRecorder a(&log);
    TRecorder b(&log);
    PostMessage(a.Handle(), WM_USER, 10);
    PostMessage(b.Handle(), WM_USER + 1, 11);
    PostMessage(a.Handle(), WM_USER + 2, 12);

    struct Case
    {
        const char *name;
        HWND wnd;
        Cardinal min, max;
        bool found;
        WPARAM wParam;
    };
    // A zero handle means any window, and zero for both bounds means no range limit; the bounds
    // are inclusive. PM_NOREMOVE keeps the queue intact, so each case sees the same three messages
    // and gets the oldest match: WM_USER + 1 to WM_USER + 5 fits 11 and 12 and gives 11.
    const Case cases[] = {
        {"any message", 0, 0, 0, true, 10},
        {"by handle", b.Handle(), 0, 0, true, 11},
        {"by range", 0, WM_USER + 1, WM_USER + 5, true, 11},
        {"handle and range", a.Handle(), WM_USER + 1, WM_USER + 5, true, 12},
        {"nothing in range", 0, WM_USER + 3, WM_USER + 9, false, 0},
        {"range of one", a.Handle(), WM_USER, WM_USER, true, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMsg msg;
        EXPECT_EQ(PeekMessage(msg, c.wnd, c.min, c.max, PM_NOREMOVE), c.found);
        if (c.found) {
            EXPECT_EQ(msg.wParam, c.wParam);
        }
    }

    TMsg removed;
    // Takes 12 out from behind two older messages; the drain then delivers 10 and 11 in their
    // order.
    ASSERT_TRUE(PeekMessage(removed, a.Handle(), WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(removed.hwnd, a.Handle());
    EXPECT_EQ(removed.message, WM_USER + 2u);
    ProcessPostedMessages();
    EXPECT_EQ(log, (std::vector<Received>{{a.Handle(), WM_USER, 10}, {b.Handle(), WM_USER + 1, 11}}));
}

TEST_F(MessagesTest, QuitRequestIsSeenByPeekWithAnyRangeAndCanBeRemoved)
{
    PostQuitMessage(3);
    EXPECT_TRUE(QuitRequested());
    std::vector<Received> log;
    TRecorder window(&log);
    TMsg msg;
    // It belongs to no window.
    EXPECT_FALSE(PeekMessage(msg, window.Handle(), 0, 0, PM_NOREMOVE));
    // The quit request passes even a range that does not contain WM_QUIT. PM_REMOVE clears it, and
    // wParam carries the code given to PostQuitMessage.
    ASSERT_TRUE(PeekMessage(msg, 0, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<Cardinal>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(QuitRequested());
}

TEST_F(MessagesTest, MessagesPostedWhileDrainingWaitForTheNextRound)
{
    int received = 0;
    // Declared before the handler so that the lambda can capture it by reference; the handle is
    // known only once AllocateHWnd returns.
    HWND wnd = 0;
    wnd = AllocateHWnd([&](TMessage &) {
        ++received;
        PostMessage(wnd, WM_USER);
    });
    PostMessage(wnd, WM_USER);
    // A round handles just what was queued when it began; otherwise the repost in the handler
    // would keep this call running forever.
    EXPECT_EQ(ProcessPostedMessages(), 1);
    EXPECT_EQ(ProcessPostedMessages(), 1);
    EXPECT_EQ(received, 2);
    DeallocateHWnd(wnd);
}

TEST_F(MessagesTest, SendFromAWorkerThreadIsHandledOnTheGuiThreadAndReturnsItsResult)
{
    const auto guiThread = std::this_thread::get_id();
    std::thread::id handledOn;
    HWND target = AllocateHWnd([&](TMessage &m) {
        handledOn = std::this_thread::get_id();
        m.Result = static_cast<LRESULT>(m.WParam) * 2 + m.LParam;
    });
    LoopUntilDone loop;
    LRESULT result = 0;
    // Starts at -1 so that the 0 expected below must come from SendMessage.
    LRESULT toDeadHandle = -1;
    std::thread worker([&] {
        result = SendMessage(target, WM_USER + 4, 20, 2);
        toDeadHandle = SendMessage(0xDEAD0000, WM_USER + 4);
        PostMessage(loop.DoneHandle(), WM_USER);
    });
    // The loop has to run before the join: the worker's send returns only after the GUI thread has
    // handled it, so joining first would block both threads.
    const bool finished = loop.Run();
    worker.join();
    // Asserted only after the join, because leaving the test with a joinable std::thread would
    // terminate the program.
    ASSERT_TRUE(finished);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(handledOn, guiThread);
    EXPECT_EQ(toDeadHandle, 0);
    DeallocateHWnd(target);
}

TEST_F(MessagesTest, WorkerSendIsAlsoHandledWhileTheGuiThreadDrainsByHand)
{
    // A window thread waiting for a worker must keep handling the worker's sent messages: here the waiting loop
    // drains by hand until the worker's posted notice shows that its send has returned.
    HWND target = AllocateHWnd([](TMessage &m) { m.Result = 7; });
    // A plain bool is enough, as the handler sets it on the same thread that polls it below.
    bool done = false;
    HWND doneWnd = AllocateHWnd([&](TMessage &) { done = true; });
    LRESULT result = 0;
    std::thread worker([&] {
        result = SendMessage(target, WM_USER);
        PostMessage(doneWnd, WM_USER);
    });
    while (!done)
        ProcessPostedMessages();
    worker.join();
    EXPECT_EQ(result, 7);
    DeallocateHWnd(target);
    DeallocateHWnd(doneWnd);
}

TEST_F(MessagesTest, PostsFromManyThreadsAllArrive)
{
    int received = 0;
    HWND target = AllocateHWnd([&](TMessage &) { ++received; });
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([target] {
            for (int i = 0; i < 250; ++i)
                PostMessage(target, WM_USER + 1, static_cast<WPARAM>(i));
        });
    for (auto &w : workers)
        w.join();
    // All deliveries happen here on one thread, so the counter needs no lock: 4 workers with 250
    // posts each give 1000.
    ProcessPostedMessages();
    EXPECT_EQ(received, 1000);
    DeallocateHWnd(target);
}

TEST_F(MessagesTest, AnExceptionInAHandlerGoesToTheHandlerAndDeliveryGoesOn)
{
    QStringList reported;
    // The callback gets no argument, so it rethrows the exception in flight to reach its message.
    // This works only while that exception is still being handled.
    SetMessageExceptionHandler([&] {
        try {
            throw;
        } catch (const Exception &e) {
            reported.append(e.Message());
        }
    });
    int later = 0;
    HWND failing = AllocateHWnd([](TMessage &) { throw EInvalidOperation("kaputt"); });
    HWND fine = AllocateHWnd([&](TMessage &) { ++later; });
    PostMessage(failing, WM_USER);
    PostMessage(fine, WM_USER);
    // A message whose handler throws still counts as handled, hence 2. The send below fails the
    // same way and returns 0, which makes two reports in all.
    EXPECT_EQ(ProcessPostedMessages(), 2);
    EXPECT_EQ(SendMessage(failing, WM_USER), 0);
    EXPECT_EQ(reported, QStringList({"kaputt", "kaputt"}));
    EXPECT_EQ(later, 1);
    DeallocateHWnd(failing);
    DeallocateHWnd(fine);
}

TEST_F(MessagesTest, BroadcastStopsAtTheFirstNonZeroResult)
{
    std::vector<Received> log;
    TRecorder a(&log);
    TRecorder b(&log);
    TRecorder c(&log);
    b.Result = 1;
    std::vector<TMessageTarget *> children{&a, &b, &c};
    TMessage message{0xB051, 1, 0, 0};
    // The first recorder returns 0 and the broadcast goes on; the second returns 1 and ends it, so
    // the third is skipped and the log holds two entries.
    BroadcastMessage(children, message);
    EXPECT_EQ(message.Result, 1);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(Perform(&c, CM_MOUSEENTER), 0);
    EXPECT_EQ(log.back(), (Received{c.Handle(), CM_MOUSEENTER, 0}));
}

TEST_F(MessagesTest, AUtilityWindowMayDeallocateItselfInItsHandler)
{
    HWND wnd = 0;
    int calls = 0;
    wnd = AllocateHWnd([&](TMessage &m) {
        ++calls;
        // The window is gone before the result is set, yet the sender must still receive 5, so
        // delivery may not depend on the window surviving its handler.
        DeallocateHWnd(wnd);
        m.Result = 5;
    });
    EXPECT_EQ(SendMessage(wnd, WM_USER), 5);
    EXPECT_FALSE(IsWindow(wnd));
    EXPECT_FALSE(PostMessage(wnd, WM_USER));
    EXPECT_EQ(calls, 1);
}
