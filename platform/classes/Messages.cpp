// The message system: handle registry, the posted-message queue woken through Qt's event loop, messages sent
// across threads, and utility windows.
#include "platform/classes/Messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/rtl/Exceptions.h"

namespace {

struct PostedMessage
{
    std::uint64_t Sequence = 0;
    HWND Wnd = 0;
    Cardinal Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
};

// Lives on the stack of the sending thread until Done.
struct SentMessage
{
    HWND Wnd = 0;
    TMessage Message;
    // Set under Lock once Result is filled in. When it is true and Lock is released the sender may
    // return, so the record must not be touched again.
    bool Done = false;
};

// The object in the GUI thread that Qt wakes to drain our queue.
class MessagePump : public QObject
{
public:
    static QEvent::Type WakeType()
    {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    ~MessagePump() override;
    bool event(QEvent *e) override;
};

class UtilityWindow : public TMessageTarget
{
public:
    explicit UtilityWindow(std::function<void(TMessage &)> method)
        : FMethod(std::make_shared<std::function<void(TMessage &)>>(std::move(method)))
    {
    }
    void WindowProcMessage(TMessage &Message) override
    {
        // The handler may deallocate this window: keep the function alive on our own stack.
        auto method = FMethod;
        if (*method)
            (*method)(Message);
    }

private:
    std::shared_ptr<std::function<void(TMessage &)>> FMethod;
};

struct MessageSystem
{
    // Guards all the fields below. It is not recursive, so message handlers run with it released:
    // they are free to send, post, register or deallocate.
    std::mutex Lock;
    std::condition_variable SentDone;
    // Wakes a GUI thread in WaitProcessingSentMessages: a message was sent to it, or its condition may hold.
    std::condition_variable GuiWake;
    std::unordered_map<HWND, TMessageTarget *> Targets;
    HWND NextHandle = 0x100;
    std::deque<PostedMessage> Posted;
    std::uint64_t NextSequence = 0;
    std::deque<SentMessage *> Sent;
    bool WakePending = false;
    bool QuitPending = false;
    Integer ExitCode = 0;
    std::function<void()> ExceptionHandler;
    std::unordered_map<HWND, std::unique_ptr<UtilityWindow>> UtilityWindows;
    // Owned by the application object; cleared under Lock when it goes, so other threads never wake a dead pump.
    MessagePump *Pump = nullptr;

    // Called with Lock held.
    void Wake()
    {
        // One wake event covers any number of messages, since event() drains the queue. Without a
        // pump the flag stays false, so the first message after a pump appears still posts its
        // event.
        if (WakePending || !Pump)
            return;
        WakePending = true;
        QCoreApplication::postEvent(Pump, new QEvent(MessagePump::WakeType()));
    }

    TMessageTarget *Lookup(HWND wnd)
    {
        auto it = Targets.find(wnd);
        return it == Targets.end() ? nullptr : it->second;
    }
};

MessageSystem &System()
{
    static MessageSystem system;
    return system;
}

// The pump is made on the GUI thread by the first registration, so that every live handle has one to wake.
void EnsurePump(MessageSystem &system)
{
    // Without an application object there is no event loop to wake. Messages still queue up and
    // can be drained by a direct call, and the next registration tries again.
    auto *app = QCoreApplication::instance();
    if (system.Pump || !app)
        return;
    auto *pump = new MessagePump;
    // Qt refuses to move an object that has a parent and wants parent and child in one thread, so
    // the move comes first.
    pump->moveToThread(app->thread());
    pump->setParent(app);
    system.Pump = pump;
}

// Must run inside a catch block, as the bare throw depends on it. The handler is copied out and
// called with Lock released, so it may use the message system itself. Without a handler, EAbort is
// dropped silently and other exceptions are logged.
void HandleException()
{
    std::function<void()> handler;
    {
        auto &system = System();
        std::lock_guard lock(system.Lock);
        handler = system.ExceptionHandler;
    }
    if (handler) {
        handler();
        return;
    }
    try {
        throw;
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        qWarning("Exception in a message handler: %s", e.what());
    } catch (...) {
        qWarning("Unknown exception in a message handler");
    }
}

// A message reaching a window from the queue or through SendMessage: an exception ends here, as it would
// at the window procedure of the class library, instead of unwinding into Qt's event loop.
void Deliver(TMessageTarget *target, TMessage &message)
{
    try {
        target->WindowProcMessage(message);
    } catch (...) {
        HandleException();
    }
}

// A zero handle accepts any window and two zero bounds accept any number. Otherwise the range is
// inclusive: 0x0200 to 0x020A takes WM_MOUSEMOVE through WM_MOUSEWHEEL, while 5 and 0 match
// nothing.
bool Matches(const PostedMessage &m, HWND wnd, Cardinal filterMin, Cardinal filterMax)
{
    if (wnd != 0 && m.Wnd != wnd)
        return false;
    if (filterMin == 0 && filterMax == 0)
        return true;
    return m.Msg >= filterMin && m.Msg <= filterMax;
}

MessagePump::~MessagePump()
{
    auto &system = System();
    std::lock_guard lock(system.Lock);
    if (system.Pump == this)
        system.Pump = nullptr;
    // The wake event dies with the pump. A flag left true would make Wake() return early for ever,
    // even with a new pump in place.
    system.WakePending = false;
}

bool MessagePump::event(QEvent *e)
{
    if (e->type() != WakeType())
        return QObject::event(e);
    {
        auto &system = System();
        std::lock_guard lock(system.Lock);
        // Cleared before the drain, not after: a message posted from now on asks for a new event,
        // so one that arrives as the drain ends is not left waiting.
        system.WakePending = false;
    }
    ProcessPostedMessages();
    return true;
}

} // namespace

bool IsGuiThread()
{
    auto *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

HWND RegisterMessageTarget(TMessageTarget *Target)
{
    auto &system = System();
    std::lock_guard lock(system.Lock);
    EnsurePump(system);
    const HWND wnd = system.NextHandle++;
    system.Targets.emplace(wnd, Target);
    return wnd;
}

void UnregisterMessageTarget(HWND Wnd)
{
    auto &system = System();
    std::lock_guard lock(system.Lock);
    if (system.Targets.erase(Wnd) == 0)
        return;
    std::erase_if(system.Posted, [Wnd](const PostedMessage &m) { return m.Wnd == Wnd; });
    bool released = false;
    // Senders still queued for this handle are released with result 0, or they would block for
    // ever. A message already taken out by ProcessSentMessages is not in this list; that function
    // finishes it.
    for (auto it = system.Sent.begin(); it != system.Sent.end();) {
        if ((*it)->Wnd == Wnd) {
            (*it)->Message.Result = 0;
            (*it)->Done = true;
            it = system.Sent.erase(it);
            released = true;
        } else {
            ++it;
        }
    }
    if (released)
        system.SentDone.notify_all();
}

bool IsWindow(HWND Wnd)
{
    auto &system = System();
    std::lock_guard lock(system.Lock);
    return system.Lookup(Wnd) != nullptr;
}

TMessageTarget *FindMessageTarget(HWND Wnd)
{
    auto &system = System();
    std::lock_guard lock(system.Lock);
    return system.Lookup(Wnd);
}

LRESULT Perform(TMessageTarget *Target, Cardinal Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage message{Msg, WParam, LParam, 0};
    if (Target)
        Target->WindowProcMessage(message);
    return message.Result;
}

LRESULT SendMessage(HWND Wnd, Cardinal Msg, WPARAM WParam, LPARAM LParam)
{
    auto &system = System();
    if (IsGuiThread()) {
        // The target runs right here, ahead of messages posted earlier. If it throws, Deliver ends
        // the exception and the caller gets whatever Result held by then.
        TMessageTarget *target = FindMessageTarget(Wnd);
        if (!target)
            return 0;
        TMessage message{Msg, WParam, LParam, 0};
        Deliver(target, message);
        return message.Result;
    }
    SentMessage sent{Wnd, TMessage{Msg, WParam, LParam, 0}, false};
    std::unique_lock lock(system.Lock);
    // The check and the queueing happen under one lock, so the handle cannot be unregistered
    // between them. The wait then releases Lock while it sleeps, which lets the GUI thread pick
    // the record up.
    if (!system.Lookup(Wnd))
        return 0;
    system.Sent.push_back(&sent);
    system.Wake();
    system.GuiWake.notify_all();
    system.SentDone.wait(lock, [&sent] { return sent.Done; });
    return sent.Message.Result;
}

bool PostMessage(HWND Wnd, Cardinal Msg, WPARAM WParam, LPARAM LParam)
{
    auto &system = System();
    std::lock_guard lock(system.Lock);
    if (!system.Lookup(Wnd))
        return false;
    system.Posted.push_back(PostedMessage{system.NextSequence++, Wnd, Msg, WParam, LParam});
    system.Wake();
    return true;
}

bool PeekMessage(TMsg &Msg, HWND Wnd, Cardinal MsgFilterMin, Cardinal MsgFilterMax, Cardinal RemoveMsg)
{
    // Every window lives on the GUI thread: another thread has no queue of its own and never takes from that one.
    if (!IsGuiThread())
        return false;
    auto &system = System();
    std::lock_guard lock(system.Lock);
    for (auto it = system.Posted.begin(); it != system.Posted.end(); ++it) {
        if (!Matches(*it, Wnd, MsgFilterMin, MsgFilterMax))
            continue;
        Msg = TMsg{it->Wnd, it->Msg, it->WParam, it->LParam};
        // Returning right after the erase matters, as it invalidates the iterator.
        if (RemoveMsg & PM_REMOVE)
            system.Posted.erase(it);
        return true;
    }
    // The quit request belongs to no window and passes any number filter, as WM_QUIT does.
    if (Wnd == 0 && system.QuitPending) {
        Msg = TMsg{0, WM_QUIT, static_cast<WPARAM>(system.ExitCode), 0};
        if (RemoveMsg & PM_REMOVE)
            system.QuitPending = false;
        return true;
    }
    return false;
}

int ProcessSentMessages()
{
    auto &system = System();
    int handled = 0;
    for (;;) {
        SentMessage *sent = nullptr;
        TMessageTarget *target = nullptr;
        {
            std::lock_guard lock(system.Lock);
            if (system.Sent.empty())
                break;
            sent = system.Sent.front();
            system.Sent.pop_front();
            target = system.Lookup(sent->Wnd);
        }
        // The handler gets a copy and runs with Lock released, so it may call back into this
        // system, even into this function. The sender's record stays valid meanwhile because its
        // Done is still false.
        TMessage message = sent->Message;
        if (target) {
            Deliver(target, message);
            ++handled;
        }
        std::lock_guard lock(system.Lock);
        sent->Message.Result = target ? message.Result : 0;
        sent->Done = true;
        system.SentDone.notify_all();
    }
    return handled;
}

int ProcessPostedMessages()
{
    auto &system = System();
    int handled = ProcessSentMessages();
    std::uint64_t limit;
    {
        std::lock_guard lock(system.Lock);
        // Marks the end of this round. With NextSequence at 5, messages up to 4 are delivered; one
        // posted by a handler gets 5 and stays, so a handler that reposts to itself cannot keep
        // the loop running.
        limit = system.NextSequence;
    }
    for (;;) {
        PostedMessage posted;
        TMessageTarget *target = nullptr;
        {
            std::lock_guard lock(system.Lock);
            if (system.Posted.empty() || system.Posted.front().Sequence >= limit)
                break;
            posted = system.Posted.front();
            system.Posted.pop_front();
            target = system.Lookup(posted.Wnd);
        }
        if (target) {
            TMessage message{posted.Msg, posted.WParam, posted.LParam, 0};
            Deliver(target, message);
            ++handled;
        }
        handled += ProcessSentMessages();
    }
    std::lock_guard lock(system.Lock);
    // Messages left for the next round need an event of their own; Wake() does nothing if one is
    // already on its way.
    if (!system.Posted.empty() || !system.Sent.empty())
        system.Wake();
    return handled;
}

void WaitProcessingSentMessages(const std::function<bool()> &Done)
{
    auto &system = System();
    if (!IsGuiThread()) {
        // Messages sent to the GUI thread are not ours to handle here.
        std::unique_lock lock(system.Lock);
        system.GuiWake.wait(lock, Done);
        return;
    }
    for (;;) {
        ProcessSentMessages();
        std::unique_lock lock(system.Lock);
        system.GuiWake.wait(lock, [&] { return !system.Sent.empty() || Done(); });
        // The wait ended for one of two reasons, and an empty Sent means it was Done(). If both
        // hold, the sent messages are handled first and Done() is tested again.
        if (system.Sent.empty())
            return;
    }
}

void WakeMessageWaiters()
{
    auto &system = System();
    // Taking Lock closes the gap between a waiter's test of Done() and its sleep: the notification
    // cannot fall in between and be lost.
    std::lock_guard lock(system.Lock);
    system.GuiWake.notify_all();
}

void BroadcastMessage(std::span<TMessageTarget *const> Targets, TMessage &Message)
{
    for (TMessageTarget *target : Targets) {
        if (!target)
            continue;
        // All targets share the one record, so each sees what earlier ones changed in it. The call
        // is direct, so an exception reaches the caller and ends the broadcast.
        target->WindowProcMessage(Message);
        if (Message.Result != 0)
            break;
    }
}

void PostQuitMessage(Integer ExitCode)
{
    auto &system = System();
    std::lock_guard lock(system.Lock);
    // A second request just replaces the exit code. The event below goes around WakePending; a
    // surplus one merely drains what is queued.
    system.QuitPending = true;
    system.ExitCode = ExitCode;
    // Wake a loop waiting for events so that it sees the request.
    if (system.Pump)
        QCoreApplication::postEvent(system.Pump, new QEvent(MessagePump::WakeType()));
}

bool QuitRequested()
{
    auto &system = System();
    std::lock_guard lock(system.Lock);
    return system.QuitPending;
}

Integer QuitExitCode()
{
    auto &system = System();
    std::lock_guard lock(system.Lock);
    return system.ExitCode;
}

void ClearQuitRequest()
{
    auto &system = System();
    std::lock_guard lock(system.Lock);
    system.QuitPending = false;
    system.ExitCode = 0;
}

HWND AllocateHWnd(std::function<void(TMessage &)> Method)
{
    auto window = std::make_unique<UtilityWindow>(std::move(Method));
    const HWND wnd = RegisterMessageTarget(window.get());
    auto &system = System();
    std::lock_guard lock(system.Lock);
    system.UtilityWindows.emplace(wnd, std::move(window));
    return wnd;
}

void DeallocateHWnd(HWND Wnd)
{
    // Declared outside the locked block so that the window and the function it holds are destroyed
    // last, after the handle is gone from Targets and with Lock released. Handles not made by
    // AllocateHWnd are left alone.
    std::unique_ptr<UtilityWindow> window;
    {
        auto &system = System();
        std::lock_guard lock(system.Lock);
        auto it = system.UtilityWindows.find(Wnd);
        if (it == system.UtilityWindows.end())
            return;
        window = std::move(it->second);
        system.UtilityWindows.erase(it);
    }
    UnregisterMessageTarget(Wnd);
}

void SetMessageExceptionHandler(std::function<void()> Handler)
{
    auto &system = System();
    std::lock_guard lock(system.Lock);
    system.ExceptionHandler = std::move(Handler);
}
