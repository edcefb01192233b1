// The application object: message loop, termination, exception display, help, hints and the hidden
// application window with its hooks.
#include "platform/controls/ControlBridge.h"
#include "platform/controls/FileDialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/HintWindow.h"
#include "platform/controls/Screen.h"
#include "platform/rtl/AppTitle.h"
#include "platform/rtl/ErrorTexts.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>

#include <new>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A window's paint surfaces and the window system's backing store take megabytes and live as long as the window.
// Handed back to the system when a window closes, they have to be faulted in again page by page for the next
// window, and the faults cost more than the painting: a preview window's first paint took 20 ms instead of 2.
// Freed memory stays with the program for its next windows instead.
void KeepFreedMemoryForNextWindows()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

// Qt's raster painting splits every tall fill (a scroll bar's groove, a window's background) into pieces for
// its global thread pool and waits for all of them. On a busy machine the window thread then waits for a dozen
// threads to be scheduled, each for a few microseconds of work: a scroll bar took 4 ms to paint instead of 0.5.
// Windows of a screen's size need no more than one helper, which is mostly awake already.
void PaintWithOneHelperThread()
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

} // namespace

// The real file dialogs come with the application object, as the message dialogs come with its forms.
TApplication::TApplication(TComponent *AOwner) : TComponent(AOwner)
{
    KeepFreedMemoryForNextWindows();
    PaintWithOneHelperThread();
    InstallQtFileDialogs();
    SetApplicationTitleSource([] { return Application ? Application->Title() : QString(); });
}

TApplication::~TApplication()
{
    StopHintTimer();
    if (FHandle)
        DeallocateHWnd(FHandle);
}

QString TApplication::ExeName() const
{
    return qApp ? QCoreApplication::applicationFilePath() : QString();
}

HWND TApplication::Handle()
{
    if (!FHandle)
        FHandle = AllocateHWnd([this](TMessage &m) { WndProc(m); });
    return FHandle;
}

void TApplication::WndProc(TMessage &Message)
{
    // Hooks see the messages first, in the order they were added; one that handles a message ends it.
    auto hooks = FWindowHooks;
    for (const auto &entry : hooks)
        if (entry.Hook(Message))
            return;
    switch (Message.Msg) {
    case WM_SYSCOMMAND:
        if ((Message.WParam & 0xFFF0) == SC_MINIMIZE)
            Minimize();
        else if ((Message.WParam & 0xFFF0) == SC_RESTORE)
            Restore();
        break;
    case WM_CLOSE:
        if (FMainForm)
            FMainForm->Close();
        break;
    default:
        break;
    }
}

void TApplication::HookMainWindow(const TWindowHook &Hook, const void *Id)
{
    FWindowHooks.push_back({Hook, Id});
}

void TApplication::UnhookMainWindow(const void *Id)
{
    for (auto it = FWindowHooks.begin(); it != FWindowHooks.end(); ++it)
        if (it->Id == Id) {
            FWindowHooks.erase(it);
            return;
        }
}

void TApplication::Minimize()
{
    if (FIconic)
        return;
    FIconic = true;
    if (FMainForm && FMainForm->Widget() && FMainForm->Widget()->isVisible())
        FMainForm->Widget()->showMinimized();
    if (OnMinimize)
        OnMinimize(this);
}

void TApplication::Restore()
{
    if (!FIconic)
        return;
    FIconic = false;
    if (FMainForm && FMainForm->Widget() && FMainForm->Widget()->isVisible())
        FMainForm->Widget()->showNormal();
    if (OnRestore)
        OnRestore(this);
}

void TApplication::BringToFront()
{
    if (Screen->ActiveForm() && Screen->ActiveForm()->Showing())
        Screen->ActiveForm()->ActivateWindow();
}

void TApplication::ActivateApplication()
{
    if (FActive)
        return;
    FActive = true;
    if (OnActivate)
        OnActivate(this);
}

void TApplication::DeactivateApplication()
{
    if (!FActive)
        return;
    FActive = false;
    if (OnDeactivate)
        OnDeactivate(this);
}

// ---- Message loop ----

bool TApplication::ProcessQueuedMessage()
{
    TMsg msg;
    if (!::PeekMessage(msg, 0, 0, 0, PM_REMOVE))
        return false;
    if (msg.message == WM_QUIT) {
        FTerminate = true;
        return true;
    }
    bool handled = false;
    if (OnMessage)
        OnMessage(msg, handled);
    if (!handled)
        ::SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    return true;
}

void TApplication::ProcessMessages()
{
    // The report's record loop calls this inside its generation thread: the queue, Qt's events and the
    // application's state belong to the GUI thread, and a worker has no messages of its own.
    if (!IsGuiThread())
        return;
    const TControlBridge::TNestedLoop nested;
    int rounds = 0;
    while (rounds++ < 1000) {
        bool any = false;
        try {
            while (ProcessQueuedMessage())
                any = true;
        } catch (...) {
            HandleException(this);
        }
        if (auto *dispatcher = QAbstractEventDispatcher::instance())
            any = dispatcher->processEvents(QEventLoop::AllEvents) || any;
        if (!any)
            break;
    }
}

void TApplication::HandleMessage()
{
    if (!IsGuiThread())
        return;
    const TControlBridge::TNestedLoop nested;
    bool any = false;
    try {
        any = ProcessQueuedMessage();
    } catch (...) {
        HandleException(this);
    }
    // One posted message per call, as the class library's loop takes them: a modal loop looks at ModalResult
    // after each, before a message posted meanwhile can act on the form again.
    if (any || FTerminate)
        return;
    auto *dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher)
        any = dispatcher->processEvents(QEventLoop::AllEvents) || any;
    if (FTerminate)
        return;
    if (!any) {
        Idle();
        if (!FTerminate && dispatcher && !QuitRequested())
            dispatcher->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
}

void TApplication::Idle()
{
    bool done = true;
    try {
        if (OnIdle)
            OnIdle(this, done);
    } catch (...) {
        HandleException(this);
    }
}

void TApplication::Run()
{
    // A Terminate before the loop (start-up cancelled) ends the program as soon as the loop would start.
    if (FTerminate || QuitRequested()) {
        FTerminate = true;
        return;
    }
    FRunning = true;
    if (FMainForm && FShowMainForm) {
        try {
            if (FMainForm->WindowState() == wsMinimized)
                Minimize();
            FMainForm->Show();
        } catch (...) {
            HandleException(this);
        }
    }
    while (!FTerminate) {
        try {
            HandleMessage();
        } catch (...) {
            HandleException(this);
        }
    }
    FRunning = false;
}

void TApplication::Terminate()
{
    FTerminate = true;
    PostQuitMessage(0);
}

// ---- Exceptions ----

void TApplication::HandleException(TObject *Sender)
{
    if (HWND capture = GetCapture())
        ::SendMessage(capture, WM_CANCELMODE);
    try {
        throw;
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        if (OnException)
            OnException(Sender, e);
        else
            ShowException(e);
    } catch (...) {
        Exception e(SUnknownError);
        if (OnException)
            OnException(Sender, e);
        else
            ShowException(e);
    }
}

void TApplication::ShowException(const std::exception &E)
{
    QString msg;
    // The standard library's exceptions speak English: the user reads German, the developer the detail.
    if (auto *e = dynamic_cast<const Exception *>(&E))
        msg = e->Message();
    else if (dynamic_cast<const std::bad_alloc *>(&E))
        msg = SOutOfMemory;
    else
        msg = SInternalError.arg(QString::fromUtf8(E.what()));
    // The class library ends a message with a full stop unless it already ends in punctuation below it.
    if (!msg.isEmpty() && msg.back() > QLatin1Char('.'))
        msg += QLatin1Char('.');
    MessageBox(msg, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const QString &Text, const QString &Caption, int Flags)
{
    return ::MessageBox(Text, Caption.isEmpty() ? FTitle : Caption, Flags);
}

// ---- Help ----

bool TApplication::HelpCommand(Word Command, Integer Data)
{
    bool callHelp = true;
    bool result = false;
    if (OnHelp)
        result = OnHelp(Command, Data, callHelp);
    if (!callHelp)
        return result;
    QString file = FHelpFile;
    if (Screen->ActiveForm() && !Screen->ActiveForm()->HelpFile().isEmpty())
        file = Screen->ActiveForm()->HelpFile();
    switch (Command) {
    case HELP_CONTEXT:
        return ::HelpContext(file, Data);
    case HELP_CONTENTS:
    case HELP_FINDER:
        return ::HelpContents(file);
    case HELP_HELPONHELP:
        return ::HelpOnHelp();
    default:
        return false;
    }
}

bool TApplication::HelpContext(Integer Context)
{
    return HelpCommand(HELP_CONTEXT, Context);
}

// ---- Hints and the mouse ----

void TApplication::SetHint(const QString &Value)
{
    if (FHint == Value)
        return;
    FHint = Value;
    if (OnHint)
        OnHint(this);
}

void TApplication::SetShowHint(bool Value)
{
    if (FShowHint == Value)
        return;
    FShowHint = Value;
    if (!Value)
        CancelHint();
}

namespace {

TControl *HintControlOf(TControl *control)
{
    while (control && !control->ShowHint())
        control = control->Parent();
    return control;
}

} // namespace

void TApplication::UpdateMouseControl(TPoint ScreenPos)
{
    TControl *control = FindDragTarget(ScreenPos, true);
    if (control != FMouseControl) {
        TControl *old = FMouseControl;
        FMouseControl = control;
        if (old)
            old->Perform(CM_MOUSELEAVE);
        if (FMouseControl == control && control)
            control->Perform(CM_MOUSEENTER);
    }
    QString hint;
    for (TControl *c = control; c; c = c->Parent())
        if (!c->Hint().isEmpty()) {
            hint = c->Hint();
            break;
        }
    SetHint(GetLongHint(hint));
}

void TApplication::MouseLeftWindow(TWinControl *Window)
{
    if (!FMouseControl)
        return;
    if (FMouseControl == Window || FMouseControl->Parent() == Window) {
        TControl *old = FMouseControl;
        FMouseControl = nullptr;
        old->Perform(CM_MOUSELEAVE);
    }
    if (FHintControl && (FHintControl == Window || Window->ContainsControl(FHintControl)))
        CancelHint();
}

void TApplication::ControlDestroyed(TControl *Control)
{
    if (FMouseControl == Control)
        FMouseControl = nullptr;
    if (FHintControl == Control)
        CancelHint();
    if (Screen)
        Screen->ControlDestroyed(Control);
}

void TApplication::HintMouseMessage(TControl *Control, const TMessage &Message)
{
    if (!FShowHint)
        return;
    TPoint p = Control->ClientToScreen(LParamToPoint(Message.LParam));
    TControl *target = FindDragTarget(p, true);
    TControl *hintControl = target ? HintControlOf(target) : nullptr;
    if (!hintControl || hintControl->Hint().isEmpty()) {
        CancelHint();
        return;
    }
    if (hintControl != FHintControl || !PtInRect(FHintCursorRect, p)) {
        bool wasActive = FHintActive;
        CancelHint();
        FHintControl = hintControl;
        TPoint origin = hintControl->ClientToScreen({0, 0});
        FHintCursorRect = Bounds(origin.X, origin.Y, hintControl->Width(), hintControl->Height());
        StartHintTimer(wasActive ? FHintShortPause : FHintPause);
        FHintTimerIsHide = false;
    }
}

void TApplication::StartHintTimer(Integer Value)
{
    StopHintTimer();
    FHintTimer = ::StartTimer(std::max(Value, 1), [this] { HintTimerExpired(); });
}

void TApplication::StopHintTimer()
{
    if (FHintTimer) {
        ::StopTimer(FHintTimer);
        FHintTimer = 0;
    }
}

void TApplication::HintTimerExpired()
{
    StopHintTimer();
    if (FHintTimerIsHide) {
        HideHint();
        return;
    }
    ActivateHint(::Mouse->CursorPos());
}

void TApplication::ActivateHint(TPoint CursorPos)
{
    if (!FHintControl)
        return;
    THintInfo info;
    info.HintControl = FHintControl;
    info.CursorPos = CursorPos;
    info.HintPos = {CursorPos.X, CursorPos.Y + 20};
    info.HintMaxWidth = Screen->Width();
    info.HintColor = FHintColor;
    info.CursorRect = FHintCursorRect;
    info.HideTimeout = FHintHidePause;
    info.HintStr = GetShortHint(FHintControl->Hint());
    bool canShow = FHintControl->Perform(CM_HINTSHOW, 0, LPARAM(&info)) == 0;
    if (canShow && OnShowHint)
        OnShowHint(info.HintStr, canShow, info);
    if (!canShow || info.HintStr.isEmpty()) {
        FHintActive = false;
        return;
    }
    if (!FHintWindow)
        FHintWindow = new THintWindow(this);
    FHintWindow->SetColor(info.HintColor);
    TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr);
    r = Bounds(info.HintPos.X, info.HintPos.Y, r.Width(), r.Height());
    FHintWindow->ActivateHint(r, info.HintStr);
    FHintActive = true;
    if (info.HideTimeout > 0) {
        StartHintTimer(info.HideTimeout);
        FHintTimerIsHide = true;
    }
}

void TApplication::HideHint()
{
    if (FHintWindow && FHintWindow->Visible())
        FHintWindow->SetVisible(false);
    FHintActive = false;
}

void TApplication::CancelHint()
{
    StopHintTimer();
    HideHint();
    FHintControl = nullptr;
}
