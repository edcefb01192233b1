// Window hooks: subclassing a control's window procedure on behalf of any number of hook components, with the
// re-hook after the control's window is recreated and the deferred release of unused subclassing objects.
#include "controls/ExHook.h"

#include "platform/controls/Forms.h"

#include <algorithm>

namespace {

THookList *gHookList = nullptr;

} // namespace

// The window procedure put on the control. Someone else may subclass on top of it and keep calling it after
// the control hook has gone; a retired cell then passes every message on to the procedure it had replaced,
// so the control's own handling is never cut off and no call reaches a freed control hook.
struct TControlHook::TProcCell
{
    TControlHook *Hook = nullptr;
    TWndMethod Previous;
    TWinControl *Control = nullptr;

    void Call(TMessage &Msg)
    {
        if (Hook)
            Hook->HookWndProc(Msg);
        else if (Previous)
            Previous(Msg);
        else if (Control)
            static_cast<TObject *>(Control)->DefaultHandler(Msg);
    }
};

// ---- TExWindowHook ----

TExWindowHook::TExWindowHook(TComponent *AOwner) : TComponent(AOwner) {}

TExWindowHook::~TExWindowHook()
{
    SetActive(false);
    SetWinControl(nullptr);
}

void TExWindowHook::Attach()
{
    if (!FWinControl || ComponentState().Contains(csDestroying))
        return;
    THookList::GetHookList().GetControlHook(FWinControl)->AddHook(this);
}

void TExWindowHook::Detach()
{
    if (FControlHook)
        FControlHook->RemoveHook(this);
}

void TExWindowHook::SetActive(bool Value)
{
    if (Value)
        Attach();
    else
        Detach();
    FActive = Value;
}

TWinControl *TExWindowHook::WinControl() const
{
    return FControlHook ? FControlHook->Control() : FWinControl;
}

void TExWindowHook::SetWinControl(TWinControl *Value)
{
    if (Value == FWinControl)
        return;
    TControlHook *previous = FControlHook;
    Detach();
    if (FWinControlComponent)
        FWinControlComponent->RemoveFreeNotification(this);
    FWinControl = Value;
    FWinControlComponent = Value;
    if (Value)
        Value->FreeNotification(this);
    // Freed later: the old control hook may be the one whose window procedure is running right now.
    if (previous && previous->HookCount() == 0 && gHookList)
        PostMessage(gHookList->Handle(), HookReleaseMessage, 0, LPARAM(previous));
    if (FActive)
        Attach();
}

void TExWindowHook::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent)
        return;
    if (AComponent != FWinControlComponent && AComponent != Owner() && Owner())
        return;
    if (AComponent == FWinControlComponent) {
        // The control may be past its own destructors already: it must not be touched again.
        if (FControlHook)
            FControlHook->ControlGone();
        FWinControl = nullptr;
        FWinControlComponent = nullptr;
        TControlHook *previous = FControlHook;
        Detach();
        if (previous && previous->HookCount() == 0 && gHookList)
            PostMessage(gHookList->Handle(), HookReleaseMessage, 0, LPARAM(previous));
        return;
    }
    SetWinControl(nullptr);
}

void TExWindowHook::DoBeforeMessage(TMessage &Msg, bool &Handled)
{
    if (BeforeMessage)
        BeforeMessage(this, Msg, Handled);
}

void TExWindowHook::DoAfterMessage(TMessage &Msg, bool &Handled)
{
    if (AfterMessage)
        AfterMessage(this, Msg, Handled);
}

bool TExWindowHook::IsForm() const
{
    return FWinControl && FWinControlComponent == Owner() && dynamic_cast<TCustomForm *>(Owner()) != nullptr;
}

bool TExWindowHook::WinControlStored() const
{
    return !IsForm();
}

bool TExWindowHook::IsFormStored(const TExWindowHook *Ancestor) const
{
    return !Ancestor || Ancestor->IsForm() != IsForm();
}

void TExWindowHook::ReadIsForm(bool Value)
{
    if (!Value)
        return;
    if (auto *form = dynamic_cast<TCustomForm *>(Owner()))
        SetWinControl(form);
}

// ---- TControlHook ----

TControlHook::TControlHook() : FCell(std::make_shared<TProcCell>())
{
    FCell->Hook = this;
}

TControlHook::~TControlHook()
{
    FDestroying = true;
    if (gHookList)
        gHookList->Remove(this);
    while (!FHooks.empty())
        RemoveHook(FHooks.back());
    RetireCell(true);
    FCell->Hook = nullptr;
}

bool TControlHook::ControlDestroying() const
{
    return FControlComponent && FControlComponent->ComponentState().Contains(csDestroying);
}

bool TControlHook::Subclassed() const
{
    return FControl && FControl->WindowProc.Id == FCell.get();
}

void TControlHook::RetireCell(bool KeepPrevious)
{
    if (KeepPrevious) {
        FCell->Previous = FPrevious;
        FCell->Control = FControl;
    }
    FCell->Hook = nullptr;
    FCell = std::make_shared<TProcCell>();
    FCell->Hook = this;
}

void TControlHook::AddHook(TExWindowHook *Hook)
{
    if (std::find(FHooks.begin(), FHooks.end(), Hook) == FHooks.end())
        FHooks.push_back(Hook);
    Hook->FControlHook = this;
    SetWinControl(Hook->FWinControl);
    HookControl();
}

void TControlHook::RemoveHook(TExWindowHook *Hook)
{
    Hook->FControlHook = nullptr;
    FHooks.erase(std::remove(FHooks.begin(), FHooks.end(), Hook), FHooks.end());
    if (FHooks.empty())
        UnhookControl();
}

void TControlHook::SetWinControl(TWinControl *Control)
{
    if (Control == FControl)
        return;
    UnhookControl();
    FControl = Control;
    FControlComponent = Control;
}

void TControlHook::ControlGone()
{
    RetireCell(true);
    FPrevious = {};
    FControl = nullptr;
    FControlComponent = nullptr;
}

void TControlHook::HookControl()
{
    if (!FControl || FDestroying || ControlDestroying() || FControlComponent->ComponentState().Contains(csDesigning))
        return;
    FControl->HandleNeeded();
    if (Subclassed())
        return;
    FPrevious = FControl->WindowProc;
    FControl->WindowProc = TWndMethod(
        [cell = FCell](TMessage &Msg) {
            // The control's WindowProc that holds this function may be replaced while the message runs.
            std::shared_ptr<TProcCell> keep = cell;
            keep->Call(Msg);
        },
        FCell.get());
}

void TControlHook::UnhookControl()
{
    if (FControl && FControl->HandleAllocated() && Subclassed()) {
        FControl->WindowProc = FPrevious;
        RetireCell(false);
    } else {
        RetireCell(true);
    }
    FPrevious = {};
}

void TControlHook::CallHooks(THookPhase Phase, TMessage &Msg, bool &Handled)
{
    if (FHooks.empty() || !FControl || FDestroying || ControlDestroying())
        return;
    // The newest hook first; a handler may remove hooks (or itself) while the walk goes on.
    const std::vector<TExWindowHook *> hooks = FHooks;
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        if (std::find(FHooks.begin(), FHooks.end(), *it) == FHooks.end())
            continue;
        try {
            if (Phase == hpBeforeMessage)
                (*it)->DoBeforeMessage(Msg, Handled);
            else
                (*it)->DoAfterMessage(Msg, Handled);
        } catch (...) {
            Application->HandleException(*it);
        }
        if (Handled)
            break;
    }
}

void TControlHook::HookWndProc(TMessage &Msg)
{
    bool handled = false;
    if (Msg.Msg != WM_QUIT)
        CallHooks(hpBeforeMessage, Msg, handled);
    // A window is always destroyed, whatever a hook says.
    if (!handled || Msg.Msg == WM_DESTROY) {
        TWndMethod previous = FPrevious;
        if (previous)
            previous(Msg);
        else if (FControl)
            static_cast<TObject *>(FControl)->DefaultHandler(Msg);
        CallHooks(hpAfterMessage, Msg, handled);
    }
    if (Msg.Msg == WM_DESTROY) {
        UnhookControl();
        // The control gets a new window later (RecreateWnd): hook that one once it is there.
        if (!FDestroying && FControl && !ControlDestroying() && gHookList)
            PostMessage(gHookList->Handle(), HookRecreateMessage, 0, LPARAM(this));
    }
}

// ---- THookList ----

THookList::THookList()
{
    gHookList = this;
    FHandle = AllocateHWnd([this](TMessage &Message) { WndProc(Message); });
}

THookList::~THookList()
{
    while (!FItems.empty())
        delete FItems.back();
    DeallocateHWnd(FHandle);
    gHookList = nullptr;
}

THookList &THookList::GetHookList()
{
    // Made on first use, after the message system it registers with, so it goes before that at program end.
    static THookList list;
    return list;
}

TControlHook *THookList::FindControlHook(TWinControl *Control) const
{
    if (!Control)
        return nullptr;
    for (TControlHook *hook : FItems)
        if (hook->Control() == Control)
            return hook;
    return nullptr;
}

TControlHook *THookList::GetControlHook(TWinControl *Control)
{
    if (TControlHook *found = FindControlHook(Control))
        return found;
    auto hook = std::make_unique<TControlHook>();
    hook->SetWinControl(Control);
    FItems.push_back(hook.release());
    return FItems.back();
}

bool THookList::Contains(const TControlHook *Hook) const
{
    return std::find(FItems.begin(), FItems.end(), Hook) != FItems.end();
}

void THookList::Remove(TControlHook *Hook)
{
    FItems.erase(std::remove(FItems.begin(), FItems.end(), Hook), FItems.end());
}

void THookList::WndProc(TMessage &Message)
{
    auto *hook = reinterpret_cast<TControlHook *>(Message.LParam);
    switch (Message.Msg) {
    case HookRecreateMessage:
        if (Contains(hook) && hook->HookCount() > 0)
            hook->HookControl();
        break;
    case HookReleaseMessage:
        if (Contains(hook) && hook->HookCount() == 0)
            delete hook;
        break;
    default:
        Message.Result = 0;
    }
}
