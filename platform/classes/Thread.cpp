// TThread on std::thread, waiting through the message system so that sent messages keep flowing.
#include "platform/classes/Thread.h"

#include "platform/classes/Messages.h"
#include "platform/rtl/ErrorTexts.h"

TThread::~TThread()
{
    if (FThread.joinable()) {
        Terminate();
        Join();
    }
}

void TThread::Free()
{
    // Terminate only raises a flag, so Join blocks until Execute returns; a thread never started
    // or already joined skips both.
    if (FThread.joinable()) {
        Terminate();
        Join();
    }
    delete this;
}

void TThread::Start()
{
    if (FThread.joinable() || FFinished)
        throw EThread(SThreadStarted);
    std::lock_guard lock(FStartLock);
    FThread = std::thread([this] { Run(); });
}

void TThread::Run()
{
    {
        std::lock_guard lock(FStartLock);
    }
    try {
        Execute();
    } catch (...) {
        FFatalException = std::current_exception();
    }
    if (FFreeOnTerminate) {
        FThread.detach();
        delete this;
        return;
    }
    // Set before the wake-up, because the waiter in Join tests this flag when it wakes.
    FFinished = true;
    WakeMessageWaiters();
}

Integer TThread::WaitFor()
{
    if (FFreeOnTerminate)
        throw EThread(SThreadFreesItself);
    // Never started or already joined: the stored value comes back at once, 0 unless
    // SetReturnValue changed it.
    if (!FThread.joinable())
        return FReturnValue;
    if (FThread.get_id() == std::this_thread::get_id())
        throw EThread(SThreadWaitsForItself);
    Join();
    return FReturnValue;
}

void TThread::Join()
{
    // Joining straight away would block a caller whose worker is still inside SendMessage; once
    // FFinished is set, only the tail of Run remains.
    WaitProcessingSentMessages([this] { return FFinished.load(); });
    FThread.join();
}
