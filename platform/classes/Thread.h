// TThread: a worker thread object. The report generator runs its pages in one; it talks to the window
// thread only through posted or sent messages.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/classes/Classes.h"

KB_DECLARE_EXCEPTION(EThread, Exception)

// A constructor cannot start the thread in C++ (Execute of the derived class does not exist yet), so the
// creator calls Start() once the object is built.
//
// With FreeOnTerminate the object deletes itself when Execute returns; nobody may touch it after Start then.
// Otherwise the owner frees it with Free(), which terminates the thread and waits for it while the object is
// still whole. (A plain delete runs the derived destructors first, under the feet of a running Execute; the base
// destructor's wait is only a last resort.)
class TThread : public TObject
{
public:
    TThread() = default;
    ~TThread() override;
    void Free() override;

    // Raises EThread "Thread already started" on a second call.
    void Start();
    // Asks Execute to stop; Execute checks Terminated() at its own pace.
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    bool Finished() const { return FFinished; }
    // Waits for Execute to return and gives ReturnValue. On the GUI thread the messages the worker sends meanwhile
    // are handled, so a worker blocked in SendMessage cannot dead-lock the wait. Raises EThread for a thread that
    // frees itself.
    Integer WaitFor();

    bool FreeOnTerminate() const { return FFreeOnTerminate; }
    void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }
    // The exception that ended Execute, if any (kept only when the object outlives the thread).
    std::exception_ptr FatalException() const { return FFatalException; }
    Integer ReturnValue() const { return FReturnValue; }

protected:
    virtual void Execute() = 0;
    void SetReturnValue(Integer Value) { FReturnValue = Value; }

private:
    void Run();
    void Join();

    std::thread FThread;
    // Held by Start until FThread is assigned: a thread that frees itself must not detach an empty handle.
    std::mutex FStartLock;
    std::atomic<bool> FTerminated = false;
    std::atomic<bool> FFinished = false;
    std::atomic<bool> FFreeOnTerminate = false;
    std::exception_ptr FFatalException;
    Integer FReturnValue = 0;
};
