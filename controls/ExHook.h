// Window hooks: a component sees every message of another windowed control (usually its form) before and after
// that control's own window procedure, without the control's cooperation.
#pragma once

#include "platform/controls/Controls.h"

#include <functional>
#include <memory>
#include <vector>

// Posted to the hook list's window with LParam = the control hook: hook the control's new window again, and
// free a control hook that has no hooks left.
constexpr Cardinal HookRecreateMessage = 0xB052;
constexpr Cardinal HookReleaseMessage = 0xB053;

using THookMessageEvent = std::function<void(TObject *Sender, TMessage &Msg, bool &Handled)>;

class TControlHook;

class TExWindowHook : public TComponent
{
public:
    explicit TExWindowHook(TComponent *AOwner);
    ~TExWindowHook() override;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // The control being watched: the attached control hook's control when attached, else the one stored.
    TWinControl *WinControl() const;
    void SetWinControl(TWinControl *Value);
    void HookControl() { SetActive(true); }
    void UnhookControl() { SetActive(false); }

    // What the form reader keeps. WinControl is stored only when it is not a form; "IsForm" tells that the
    // owning form is the watched control, and is written only when it differs from the ancestor's value.
    bool WinControlStored() const;
    bool IsForm() const;
    bool IsFormStored(const TExWindowHook *Ancestor) const;
    void ReadIsForm(bool Value);

    THookMessageEvent BeforeMessage;
    THookMessageEvent AfterMessage;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    virtual void DoBeforeMessage(TMessage &Msg, bool &Handled);
    virtual void DoAfterMessage(TMessage &Msg, bool &Handled);

private:
    void Attach();
    void Detach();

    bool FActive = true;
    TWinControl *FWinControl = nullptr;
    // The same object as a component: compared and released through this while the control is being destroyed.
    TComponent *FWinControlComponent = nullptr;
    TControlHook *FControlHook = nullptr;

    friend class TControlHook;
};

enum THookPhase { hpBeforeMessage, hpAfterMessage };

// One subclassing object per watched control, shared by all hooks on it.
class TControlHook
{
public:
    TControlHook();
    ~TControlHook();
    TControlHook(const TControlHook &) = delete;
    TControlHook &operator=(const TControlHook &) = delete;

    TWinControl *Control() const { return FControl; }
    Integer HookCount() const { return Integer(FHooks.size()); }
    bool Destroying() const { return FDestroying; }
    // Whether the control's window procedure is this object's now.
    bool Subclassed() const;

    void AddHook(TExWindowHook *Hook);
    void RemoveHook(TExWindowHook *Hook);
    void SetWinControl(TWinControl *Control);
    void HookControl();
    void UnhookControl();
    void CallHooks(THookPhase Phase, TMessage &Msg, bool &Handled);
    void HookWndProc(TMessage &Msg);
    // The control is going (or left its owner): forget it without touching it again.
    void ControlGone();

private:
    struct TProcCell;
    bool ControlDestroying() const;
    void RetireCell(bool KeepPrevious);

    TWinControl *FControl = nullptr;
    // The same object as FControl, kept as a component: its state can still be read while the control's
    // destructors run.
    TComponent *FControlComponent = nullptr;
    std::shared_ptr<TProcCell> FCell;
    TWndMethod FPrevious;
    std::vector<TExWindowHook *> FHooks;
    bool FDestroying = false;
};

// All control hooks of the process and the hidden window that re-hooks and releases them.
class THookList
{
public:
    static THookList &GetHookList();
    ~THookList();

    TControlHook *FindControlHook(TWinControl *Control) const;
    // Found, or made, listed and bound to the control; a failure frees the new object and propagates.
    TControlHook *GetControlHook(TWinControl *Control);
    bool Contains(const TControlHook *Hook) const;
    Integer Count() const { return Integer(FItems.size()); }
    HWND Handle() const { return FHandle; }

private:
    THookList();
    void WndProc(TMessage &Message);
    void Remove(TControlHook *Hook);

    std::vector<TControlHook *> FItems;
    HWND FHandle = 0;

    friend class TControlHook;
};
