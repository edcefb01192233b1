// Application events: the process-wide dispatcher that owns the application's and the screen's event slots
// while any component exists, and the component's properties and main-window hook.
#include "controls/AppEvent.h"

#include "platform/controls/HintWindow.h"
#include "platform/controls/Screen.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <vector>

namespace {

// The icon of a minimized application is this large.
constexpr Integer IconSize = 32;

// Components enter the list when built and leave it when destroyed. The first one at run time
// makes Hook save the handlers it finds and put the dispatcher's own lambdas in the slots. From
// then on an event walks the components and ends at the saved handler, if nothing stopped it
// earlier. When the last component goes at run time, ClearEvents empties the slots.
class TAppEventList
{
public:
    void AddEvents(TAppEvents *App);
    void RemoveEvents(TAppEvents *App, bool Designing);

private:
    void ClearEvents();
    void Hook();
    // Compares pointers only and never looks into the object, so it can be asked about a component
    // that a handler has just freed.
    bool Listed(TAppEvents *App) const
    {
        return std::find(FAppEvents.begin(), FAppEvents.end(), App) != FAppEvents.end();
    }

    // Visits the components newest first, calling Call on each whose handler Member is assigned; stops after a
    // component that is not chained. True when the walk passed every component.
    template <class TEvent, class TCall> bool Walk(TEvent TAppEvents::*Member, TCall Call)
    {
        // The walk runs over a copy, because a handler that creates or frees a component changes
        // FAppEvents and would invalidate the iterators. A component added during the walk is not
        // visited in it.
        const std::vector<TAppEvents *> list = FAppEvents;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            TAppEvents *app = *it;
            // A handler may free components: those no longer listed are skipped.
            if (!Listed(app))
                continue;
            if (app->*Member)
                Call(app->*Member);
            // Chained is read after the call, so a handler can still change it for the current
            // event. It counts even when the component has no handler for this event: with A, B
            // and C created in that order and B not chained, C and B are visited, but A and the
            // saved handler are not.
            if (Listed(app) && !app->Chained())
                return false;
        }
        // An empty list also ends here, so the saved handler still runs.
        return true;
    }

    void DoNotify(TNotifyEvent TAppEvents::*Member, const TNotifyEvent &Saved, TObject *Sender)
    {
        if (Walk(Member, [Sender](const TNotifyEvent &handler) { handler(Sender); }) && Saved)
            Saved(Sender);
    }
    void DoException(TObject *Sender, const std::exception &E);
    bool DoHelp(Word Command, Integer Data, bool &CallHelp);
    void DoIdle(TObject *Sender, bool &Done);
    void DoMessage(TMsg &Msg, bool &Handled);
    void DoShowHint(QString &HintStr, bool &CanShow, THintInfo &HintInfo);

    // In order of creation and not owned; each component takes itself out in its destructor.
    std::vector<TAppEvents *> FAppEvents;
    // Kept apart from the list being filled, since components being designed are listed without
    // taking the slots.
    bool FHooked = false;
    // From here on, what the slots held when Hook ran; the next Hook overwrites them.
    TNotifyEvent FOnActivate;
    TNotifyEvent FOnDeactivate;
    TExceptionEvent FOnException;
    TIdleEvent FOnIdle;
    THelpEvent FOnHelp;
    TNotifyEvent FOnHint;
    TMessageEvent FOnMessage;
    TNotifyEvent FOnMinimize;
    TNotifyEvent FOnRestore;
    TShowHintEvent FOnShowHint;
    TNotifyEvent FOnActiveControlChange;
    TNotifyEvent FOnActiveFormChange;
};

TAppEventList &AppEventList()
{
    // The lambdas in the slots hold this object's address, so it has to be one instance that stays
    // in place.
    static TAppEventList list;
    return list;
}

void TAppEventList::AddEvents(TAppEvents *App)
{
    // A component listed twice would get each event twice.
    if (!App || Listed(App))
        return;
    FAppEvents.push_back(App);
    if (App->ComponentState().Contains(csDesigning))
        return;
    // The first component at run time takes the slots.
    if (!FHooked)
        Hook();
}

void TAppEventList::Hook()
{
    // Saving comes before the slots are overwritten, and Hook must not run while FHooked is set:
    // it would save the dispatcher's own lambdas, and the end of each walk would start the same
    // walk again without end.
    FOnActivate = Application->OnActivate;
    FOnDeactivate = Application->OnDeactivate;
    FOnException = Application->OnException;
    FOnIdle = Application->OnIdle;
    FOnHelp = Application->OnHelp;
    FOnHint = Application->OnHint;
    FOnMessage = Application->OnMessage;
    FOnMinimize = Application->OnMinimize;
    FOnRestore = Application->OnRestore;
    FOnShowHint = Application->OnShowHint;
    FOnActiveControlChange = Screen->OnActiveControlChange;
    FOnActiveFormChange = Screen->OnActiveFormChange;
    Application->OnActivate = [this](TObject *Sender) { DoNotify(&TAppEvents::OnActivate, FOnActivate, Sender); };
    Application->OnDeactivate = [this](TObject *Sender) { DoNotify(&TAppEvents::OnDeactivate, FOnDeactivate, Sender); };
    Application->OnException = [this](TObject *Sender, const std::exception &E) { DoException(Sender, E); };
    Application->OnIdle = [this](TObject *Sender, bool &Done) { DoIdle(Sender, Done); };
    Application->OnHelp = [this](Word Command, Integer Data, bool &CallHelp) {
        return DoHelp(Command, Data, CallHelp);
    };
    Application->OnHint = [this](TObject *Sender) { DoNotify(&TAppEvents::OnHint, FOnHint, Sender); };
    Application->OnMessage = [this](TMsg &Msg, bool &Handled) { DoMessage(Msg, Handled); };
    Application->OnMinimize = [this](TObject *Sender) { DoNotify(&TAppEvents::OnMinimize, FOnMinimize, Sender); };
    Application->OnRestore = [this](TObject *Sender) { DoNotify(&TAppEvents::OnRestore, FOnRestore, Sender); };
    Application->OnShowHint = [this](QString &HintStr, bool &CanShow, THintInfo &HintInfo) {
        DoShowHint(HintStr, CanShow, HintInfo);
    };
    Screen->OnActiveControlChange = [this](TObject *Sender) {
        DoNotify(&TAppEvents::OnActiveControlChange, FOnActiveControlChange, Sender);
    };
    Screen->OnActiveFormChange = [this](TObject *Sender) {
        DoNotify(&TAppEvents::OnActiveFormChange, FOnActiveFormChange, Sender);
    };
    FHooked = true;
}

void TAppEventList::RemoveEvents(TAppEvents *App, bool Designing)
{
    FAppEvents.erase(std::remove(FAppEvents.begin(), FAppEvents.end(), App), FAppEvents.end());
    // A component being designed never gives up the slots, and one still listed keeps them taken.
    if (!Designing && FAppEvents.empty())
        ClearEvents();
}

void TAppEventList::ClearEvents()
{
    // Without this check a list that never took the slots would wipe out handlers that belong to
    // the application.
    if (!FHooked)
        return;
    // The handlers the application had before are not put back: the slots stay empty.
    Application->OnActivate = nullptr;
    Application->OnDeactivate = nullptr;
    Application->OnException = nullptr;
    Application->OnIdle = nullptr;
    Application->OnHelp = nullptr;
    Application->OnHint = nullptr;
    Application->OnMessage = nullptr;
    Application->OnMinimize = nullptr;
    Application->OnRestore = nullptr;
    Application->OnShowHint = nullptr;
    Screen->OnActiveControlChange = nullptr;
    Screen->OnActiveFormChange = nullptr;
    // Lets the next run-time component take the slots again, saving whatever they hold by then.
    FHooked = false;
}

void TAppEventList::DoException(TObject *Sender, const std::exception &E)
{
    // Tells whether any component saw the exception. If none did and the saved handler is not
    // reached either, the application shows it, so it does not vanish: an unchained component
    // without a handler leads there.
    bool called = false;
    const bool fullWalk = Walk(&TAppEvents::OnException, [&](const TExceptionEvent &handler) {
        called = true;
        handler(Sender, E);
    });
    if (fullWalk && FOnException)
        FOnException(Sender, E);
    else if (!called)
        Application->ShowException(E);
}

bool TAppEventList::DoHelp(Word Command, Integer Data, bool &CallHelp)
{
    // The last handler called decides: if a newer component returns true and an older one false,
    // the result is false. With no handler at all it is false.
    bool result = false;
    if (Walk(&TAppEvents::OnHelp, [&](const THelpEvent &handler) { result = handler(Command, Data, CallHelp); }) &&
        FOnHelp)
        result = FOnHelp(Command, Data, CallHelp);
    return result;
}

void TAppEventList::DoIdle(TObject *Sender, bool &Done)
{
    if (Walk(&TAppEvents::OnIdle, [&](const TIdleEvent &handler) { handler(Sender, Done); }) && FOnIdle)
        FOnIdle(Sender, Done);
}

void TAppEventList::DoMessage(TMsg &Msg, bool &Handled)
{
    // A loop of its own instead of Walk, because a handled message must stop here even when the
    // component is chained.
    const std::vector<TAppEvents *> list = FAppEvents;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        TAppEvents *app = *it;
        if (!Listed(app))
            continue;
        if (app->OnMessage)
            app->OnMessage(Msg, Handled);
        // Handled is tested first, so it also stops the loop when the handler has freed its
        // component.
        if (Handled || (Listed(app) && !app->Chained()))
            return;
    }
    if (FOnMessage)
        FOnMessage(Msg, Handled);
}

void TAppEventList::DoShowHint(QString &HintStr, bool &CanShow, THintInfo &HintInfo)
{
    // The arguments are shared references: each older handler sees what the newer ones changed,
    // and the saved one has the last word.
    if (Walk(&TAppEvents::OnShowHint, [&](const TShowHintEvent &handler) { handler(HintStr, CanShow, HintInfo); }) &&
        FOnShowHint)
        FOnShowHint(HintStr, CanShow, HintInfo);
}

} // namespace

// ---- TAppEvents ----

TAppEvents::TAppEvents(TComponent *AOwner) : TComponent(AOwner)
{
    // The hook calls the virtual method, so an override in a derived class gets the messages. The
    // second argument is the key by which the destructor removes the hook.
    if (!Designing())
        Application->HookMainWindow([this](TMessage &Message) { return MainWindowHook(Message); }, this);
    AppEventList().AddEvents(this);
}

TAppEvents::~TAppEvents()
{
    // The hook's lambda holds this object's pointer, so it must be gone before the object is.
    if (!Designing())
        Application->UnhookMainWindow(this);
    AppEventList().RemoveEvents(this, Designing());
    FIconSurface.reset();
}

void TAppEvents::Loaded()
{
    TComponent::Loaded();
    if (!Designing())
        ApplyToApplication();
}

// Sends all the stored values, including defaults nobody set, so the component loaded last
// overrides what earlier ones gave the application.
void TAppEvents::ApplyToApplication()
{
    Application->SetHintColor(FHintColor);
    Application->SetHintPause(FHintPause);
    Application->SetShowHint(FShowHint);
    Application->SetHintShortPause(FHintShortPause);
    Application->SetHintHidePause(FHintHidePause);
    Application->SetShowMainForm(FShowMainForm);
    Application->SetUpdateFormatSettings(FUpdateFormatSettings);
    Application->SetUpdateMetricSettings(FUpdateMetricSettings);
}

TColor TAppEvents::HintColor() const
{
    return Current(FHintColor, &TApplication::HintColor);
}

// The field is written at run time too: a value set before Loaded would otherwise be overwritten
// there by the old one.
void TAppEvents::SetHintColor(TColor Value)
{
    Store(FHintColor, Value, &TApplication::SetHintColor);
}

// At run time this can differ from FHintPause: if one component sets 500 and another then 800,
// both report the application's value, while the first still stores 500.
Integer TAppEvents::HintPause() const
{
    return Current(FHintPause, &TApplication::HintPause);
}

void TAppEvents::SetHintPause(Integer Value)
{
    Store(FHintPause, Value, &TApplication::SetHintPause);
}

bool TAppEvents::ShowHint() const
{
    return Current(FShowHint, &TApplication::ShowHint);
}

void TAppEvents::SetShowHint(bool Value)
{
    Store(FShowHint, Value, &TApplication::SetShowHint);
}

bool TAppEvents::UpdateFormatSettings() const
{
    return Current(FUpdateFormatSettings, &TApplication::UpdateFormatSettings);
}

void TAppEvents::SetUpdateFormatSettings(bool Value)
{
    Store(FUpdateFormatSettings, Value, &TApplication::SetUpdateFormatSettings);
}

Integer TAppEvents::HintShortPause() const
{
    return Current(FHintShortPause, &TApplication::HintShortPause);
}

void TAppEvents::SetHintShortPause(Integer Value)
{
    Store(FHintShortPause, Value, &TApplication::SetHintShortPause);
}

Integer TAppEvents::HintHidePause() const
{
    return Current(FHintHidePause, &TApplication::HintHidePause);
}

void TAppEvents::SetHintHidePause(Integer Value)
{
    Store(FHintHidePause, Value, &TApplication::SetHintHidePause);
}

bool TAppEvents::ShowMainForm() const
{
    return Current(FShowMainForm, &TApplication::ShowMainForm);
}

void TAppEvents::SetShowMainForm(bool Value)
{
    Store(FShowMainForm, Value, &TApplication::SetShowMainForm);
}

bool TAppEvents::UpdateMetricSettings() const
{
    return Current(FUpdateMetricSettings, &TApplication::UpdateMetricSettings);
}

void TAppEvents::SetUpdateMetricSettings(bool Value)
{
    Store(FUpdateMetricSettings, Value, &TApplication::SetUpdateMetricSettings);
}

TCanvas *TAppEvents::Canvas() const
{
    return FIconSurface ? FIconSurface->Canvas() : nullptr;
}

bool TAppEvents::MainWindowHook(TMessage &Message)
{
    // Without a handler, or when not minimized, the paint message is left unclaimed and goes on.
    if (Message.Msg == WM_PAINT && Application->IsIconic() && OnPaintIcon) {
        PaintAppIcon();
        return true;
    }
    // The result stays false after the notification, so the change of settings is not kept from
    // others.
    if (Message.Msg == WM_WININICHANGE) {
        try {
            SettingsChanged();
        } catch (...) {
            // A failing handler is reported here, so its exception does not escape into the code
            // that delivers the message.
            Application->HandleException(this);
        }
    }
    return false;
}

void TAppEvents::PaintAppIcon()
{
    // The minimized application's window has no surface of its own here: the icon is painted into a fresh
    // icon-sized one, erased in the background colour first as the window system would.
    FIconSurface = std::make_unique<TBitmap>(IconSize, IconSize);
    TCanvas *canvas = FIconSurface->Canvas();
    canvas->Brush().SetColor(clBackground);
    canvas->FillRect(Rect(0, 0, IconSize, IconSize));
    // Frees the surface however the handler ends, even by an exception, so Canvas is null again
    // afterwards.
    struct Release
    {
        std::unique_ptr<TBitmap> &Surface;
        ~Release() { Surface.reset(); }
    } release{FIconSurface};
    // Called without a test: MainWindowHook has checked that it is assigned, and any other caller
    // must do so too.
    OnPaintIcon(this);
}

void TAppEvents::SettingsChanged()
{
    if (OnSettingsChanged)
        OnSettingsChanged(this);
}
