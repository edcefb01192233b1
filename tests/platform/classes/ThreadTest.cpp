// Worker threads: results, exceptions, termination, self-freeing, and waiting while the worker sends messages.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <functional>

#include "platform/classes/Messages.h"
#include "platform/classes/Thread.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Runs function bodies on worker threads and checks what the thread object reports afterwards:
// return value, kept exception and finished state. The body receives the thread itself, so it can
// poll for termination. A thread that frees itself cannot be asked anything once it has ended, so
// it reports through posted messages instead.
class TFunctionThread : public TThread
{
public:
    explicit TFunctionThread(std::function<Integer(TFunctionThread &)> body) : FBody(std::move(body)) {}
    using TThread::Terminated;

protected:
    // If the body throws, no return value is set and the exception ends up in FatalException.
    void Execute() override { SetReturnValue(FBody(*this)); }

private:
    std::function<Integer(TFunctionThread &)> FBody;
};

} // namespace

TEST(Thread, WaitForGivesTheReturnValueAndKeepsTheException)
{
    TFunctionThread good([](TFunctionThread &) { return 42; });
    good.Start();
    EXPECT_EQ(good.WaitFor(), 42);
    EXPECT_TRUE(good.Finished());
    EXPECT_FALSE(good.FatalException());
    // A thread object runs once; starting it again raises even after it has finished.
    EXPECT_THROW(good.Start(), EThread);

    TFunctionThread bad([](TFunctionThread &) -> Integer { throw EDatabaseError("Tabelle fehlt"); });
    bad.Start();
    // WaitFor does not throw the worker's exception; it has to be fetched afterwards.
    bad.WaitFor();
    ASSERT_TRUE(bad.FatalException());
    EXPECT_THROW(std::rethrow_exception(bad.FatalException()), EDatabaseError);
}

TEST(Thread, WaitingOnTheGuiThreadHandlesWhatTheWorkerSends)
{
    // Without handling sent messages while waiting, the worker would wait for the GUI thread and the GUI thread
    // for the worker.
    HWND receiver = AllocateHWnd([](TMessage &m) { m.Result = static_cast<LRESULT>(m.WParam) + 1; });
    TFunctionThread worker([receiver](TFunctionThread &) {
        Integer sum = 0;
        for (WPARAM i = 0; i < 5; ++i)
            sum += static_cast<Integer>(SendMessage(receiver, WM_USER, i));
        return sum;
    });
    worker.Start();
    // Each reply is i + 1, so the sum is 1 + 2 + 3 + 4 + 5 = 15.
    EXPECT_EQ(worker.WaitFor(), 15);
    DeallocateHWnd(receiver);
}

TEST(Thread, FreeingARunningThreadTerminatesAndWaitsForIt)
{
    std::atomic<bool> executeEnded = false;
    auto *thread = new TFunctionThread([&](TFunctionThread &self) {
        while (!self.Terminated())
            std::this_thread::yield();
        executeEnded = true;
        return 0;
    });
    thread->Start();
    // The body ends only when Terminated turns true, so Free must request termination before it
    // waits. It must also wait, because the body writes to a local of this test.
    thread->Free();
    EXPECT_TRUE(executeEnded);
}

TEST(Thread, AThreadThatFreesItselfIsGoneWhenExecuteReturns)
{
    class TSelfFreeing : public TThread
    {
    public:
        explicit TSelfFreeing(HWND notify) : FNotify(notify) { SetFreeOnTerminate(true); }
        // Posted after the message from Execute, so the order of the two shows that the object is
        // deleted once Execute has returned.
        ~TSelfFreeing() override { PostMessage(FNotify, WM_USER + 1); }

    protected:
        void Execute() override { PostMessage(FNotify, WM_USER); }

    private:
        HWND FNotify;
    };

    QEventLoop loop;
    std::vector<Cardinal> seen;
    HWND notify = AllocateHWnd([&](TMessage &m) {
        seen.push_back(m.Msg);
        if (m.Msg == WM_USER + 1)
            loop.quit();
    });
    bool timedOut = false;
    QTimer::singleShot(30000, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    auto *thread = new TSelfFreeing(notify);
    // Waiting is refused for a thread that frees itself. This is checked before Start, because
    // afterwards the pointer may dangle at any moment.
    EXPECT_THROW(thread->WaitFor(), EThread);
    thread->Start();
    loop.exec();
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(seen, (std::vector<Cardinal>{WM_USER, WM_USER + 1}));
    DeallocateHWnd(notify);
}
