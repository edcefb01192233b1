// The library's speed button: glyph, caption, groups, repeat and drop-down menu on a windowless control.
#include "controls/ExCtrls.h"

#include "controls/CtlUtils.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"

using namespace exbutton;

namespace {

// Buttons alive, so that the shared checker pattern goes with the last of them.
int LiveButtons = 0;
// One pattern serves every button: Checker creates it at the first paint that needs it, and the
// destructor of the last button frees it.
std::unique_ptr<TBitmap> CheckerBitmap;

TBitmap *Checker()
{
    if (!CheckerBitmap)
        CheckerBitmap = CreateCheckerBitmap(clBtnFace, clBtnHighlight);
    return CheckerBitmap.get();
}

MenuAlign ToMenuAlign(TPopupAlignment alignment)
{
    switch (alignment) {
    case paLeft:
        return MenuAlignLeft;
    case paRight:
        return MenuAlignRight;
    case paCenter:
        break;
    }
    return MenuAlignCenter;
}

} // namespace

TExSpeedButton::TExSpeedButton(TComponent *AOwner)
    : TGraphicControl(AOwner), FGlyph(std::make_unique<TExButtonGlyph>()), FDrawImage(std::make_unique<TBitmap>())
{
    SetBounds(FLeft, FTop, 25, 25);
    // No click events from the base: the button makes its clicks itself.
    SetControlStyle(TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csReplicatable});
    FGlyph->OnChange = [this](TObject *) { Invalidate(); };
    SetParentFont(true);
    SetParentShowHint(false);
    SetShowHint(true);
    ++LiveButtons;
    BindCore();
}

TExSpeedButton::~TExSpeedButton()
{
    // The hooks capture this, so they go first; the core can then no longer call into a button
    // whose glyph and timer are being destroyed.
    FCore.hooks = {};
    FGlyph.reset();
    if (--LiveButtons == 0)
        CheckerBitmap.reset();
    FDrawImage.reset();
    FRepeatTimer.reset();
}

// The core decides what a press, move or tick means, and these hooks carry it out on the control:
// painting, clicking, the menu, the group message and the repeat timer.
void TExSpeedButton::BindCore()
{
    auto &h = FCore.hooks;
    h.Repaint = [this] { Repaint(); };
    h.Invalidate = [this] { Invalidate(); };
    h.Click = [this] { Click(); };
    h.BroadcastGroup = [this] { BroadcastGroup(); };
    // False means not manual, so a menu with AutoPopup off does not open from a mouse press.
    h.DropDown = [this](TPoint at) { return CheckMenuDropDown(at, false); };
    h.DiscardQueuedPress = [this] {
        // The click that closed the menu is still queued for the parent's window; it must not press again.
        TMsg msg;
        // The message is only looked at here. It stays in the queue unless it turns out to be a
        // left press on this button, so a press on another control still arrives there.
        if (!Parent() || !PeekMessage(msg, 0, 0, 0, PM_NOREMOVE))
            return;
        if (msg.message != WM_LBUTTONDOWN && msg.message != WM_LBUTTONDBLCLK)
            return;
        TWinControl *target = FindControl(msg.hwnd);
        if (target == nullptr)
            return;
        // The position in the message is relative to the window that receives it, so it goes
        // through screen coordinates to the button's own before the hit test.
        const TPoint p = ScreenToClient(target->ClientToScreen(LParamToPoint(msg.lParam)));
        if (InsideButton(p.X, p.Y, ClientWidth(), ClientHeight()))
            PeekMessage(msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
    };
    h.UpdateTracking = [this] { UpdateTracking(); };
    h.MouseEnter = [this] {
        // Only the flat look changes with the mouse over it, so other buttons need no repaint.
        if (FFlat)
            Repaint();
        MouseEnter();
    };
    h.MouseLeave = [this] {
        if (FFlat)
            Invalidate();
        MouseLeave();
    };
    h.StartTimer = [this](int interval) {
        // The timer is created on the first start and reused after that; the interval is set each
        // time, since the core may ask for a different one.
        if (!FRepeatTimer) {
            FRepeatTimer = std::make_unique<TTimer>(nullptr);
            FRepeatTimer->OnTimer = [this](TObject *) { RepeatTimerExpired(); };
        }
        FRepeatTimer->SetInterval(Cardinal(interval));
        FRepeatTimer->SetEnabled(true);
    };
    h.StopTimer = [this] {
        if (!FRepeatTimer)
            return;
        FRepeatTimer->SetEnabled(false);
        // While repeating is allowed the disabled timer is kept for the next press.
        if (!FCore.AllowTimer())
            FRepeatTimer.reset();
    };
    // The pressed look is shown before the click runs; there is no busy wait on the tick count.
    h.Pause = [this](int) { Update(); };
}

// A snapshot of what the core needs to know about the control and its menu. It is built anew for
// each mouse event, so changes to size, enabled state or menu take effect with the next one.
TSpeedButtonCore::Context TExSpeedButton::CoreContext() const
{
    TSpeedButtonCore::Context ctx;
    ctx.Enabled = Enabled();
    ctx.ClientWidth = ClientWidth();
    ctx.ClientHeight = ClientHeight();
    ctx.HasMenu = FDropDownMenu != nullptr;
    ctx.MenuAutoPopup = FDropDownMenu != nullptr && FDropDownMenu->AutoPopup();
    ctx.MenuPosition = FMenuPosition;
    if (FDropDownMenu != nullptr)
        ctx.MenuAlignment = ToMenuAlign(FDropDownMenu->Alignment());
    return ctx;
}

void TExSpeedButton::BroadcastGroup()
{
    // Group 0 means no group, so such a button leaves its neighbours alone.
    if (GroupIndex() == 0 || Parent() == nullptr)
        return;
    TMessage msg;
    msg.Msg = ButtonPressedMessage;
    msg.WParam = WPARAM(GroupIndex());
    // The pointer travels as a TControl pointer because Dispatch casts it back to exactly that
    // type before its dynamic_cast; the two casts have to stay in step.
    msg.LParam = reinterpret_cast<LPARAM>(static_cast<TControl *>(this));
    Parent()->Broadcast(msg);
}

void TExSpeedButton::RepeatTimerExpired()
{
    try {
        // The core is told whether the button still holds the mouse capture, so that it can tell a
        // press that is still going on from one that was taken away.
        FCore.TimerTick(GetCaptureControl() == this);
    } catch (...) {
        // A tick can run the user's click handler. Its exception goes to the application's
        // handler, or further up when there is no application object.
        if (Application != nullptr)
            Application->HandleException(this);
        else
            throw;
    }
}

TAlignment TExSpeedButton::Alignment() const
{
    return FGlyph->Alignment();
}

void TExSpeedButton::SetAlignment(TAlignment Value)
{
    if (FGlyph->Alignment() == Value)
        return;
    FGlyph->SetAlignment(Value);
    Invalidate();
}

void TExSpeedButton::SetDropDownMenu(TPopupMenu *Value)
{
    if (FDropDownMenu == Value)
        return;
    FDropDownMenu = Value;
    // The menu may belong to another owner. This request makes its destruction reach Notification,
    // which clears the pointer.
    if (Value != nullptr)
        Value->FreeNotification(this);
    // Without the drop-down mark the menu does not show in the button's look.
    if (FMarkDropDown)
        Invalidate();
}

void TExSpeedButton::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    Invalidate();
}

void TExSpeedButton::SetGlyph(const TBitmap *Value)
{
    FGlyph->SetGlyph(Value);
    Invalidate();
}

void TExSpeedButton::SetGrayedInactive(bool Value)
{
    if (FGrayedInactive == Value)
        return;
    FGrayedInactive = Value;
    Invalidate();
}

void TExSpeedButton::SetLayout(TButtonLayout Value)
{
    if (FLayout == Value)
        return;
    FLayout = Value;
    Invalidate();
}

void TExSpeedButton::SetMargin(Integer Value)
{
    // -1 is the lowest value taken; anything below it is ignored and the old margin stays.
    if (FMargin == Value || Value < -1)
        return;
    FMargin = Value;
    Invalidate();
}

void TExSpeedButton::SetMarkDropDown(bool Value)
{
    if (FMarkDropDown == Value)
        return;
    FMarkDropDown = Value;
    Invalidate();
}

void TExSpeedButton::SetNumGlyphs(Integer Value)
{
    // More than five images are cut to five: 7 becomes 5.
    FGlyph->SetNumGlyphs(std::min(Value, 5));
    Invalidate();
}

void TExSpeedButton::SetSpacing(Integer Value)
{
    if (FSpacing == Value)
        return;
    FSpacing = Value;
    Invalidate();
}

void TExSpeedButton::SetStyle(TButtonStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Invalidate();
}

void TExSpeedButton::SetTransparent(bool Value)
{
    if (FTransparent == Value)
        return;
    FTransparent = Value;
    Invalidate();
}

void TExSpeedButton::SetWordWrap(bool Value)
{
    if (FGlyph->WordWrap() == Value)
        return;
    FGlyph->SetWordWrap(Value);
    Invalidate();
}

void TExSpeedButton::Loaded()
{
    TGraphicControl::Loaded();
    PrebuildGlyph();
}

void TExSpeedButton::PrebuildGlyph()
{
    // Prepares the image for the resting look ahead of the first paint: inactive for a flat
    // button, up for a raised one, disabled when the button is off.
    FGlyph->CreateButtonGlyph(Enabled() ? (FFlat ? bsInactive : bsUp) : bsDisabled);
}

void TExSpeedButton::Notification(TComponent *AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDropDownMenu)
        FDropDownMenu = nullptr;
}

void TExSpeedButton::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case CM_DIALOGCHAR:
        // A hidden button is no command the user can see; its accelerator stays quiet.
        if (Enabled() && Visible() && IsAccelerator(QChar(char16_t(Message.WParam)), Caption())) {
            Click();
            // A result of 1 marks the accelerator as handled; the base class does not see the
            // message.
            Message.Result = 1;
            return;
        }
        break;
    case CM_ENABLEDCHANGED:
        TGraphicControl::Dispatch(Message);
        // The new state's image is built first, then UpdateTracking drops the hover of a button
        // just disabled, so the repaint shows both changes.
        PrebuildGlyph();
        UpdateTracking();
        Repaint();
        return;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        TGraphicControl::Dispatch(Message);
        Invalidate();
        return;
    case CM_SYSCOLORCHANGE:
        TGraphicControl::Dispatch(Message);
        // The glyph is told before the button repaints, so that the new system colours reach the
        // image too.
        FGlyph->Invalidate();
        Invalidate();
        return;
    case CM_VISIBLECHANGED:
        TGraphicControl::Dispatch(Message);
        if (Visible())
            UpdateTracking();
        return;
    case CM_MOUSEENTER:
        TGraphicControl::Dispatch(Message);
        FCore.CmMouseEnter(Enabled(), true);
        return;
    case CM_MOUSELEAVE:
        TGraphicControl::Dispatch(Message);
        FCore.CmMouseLeave(Enabled());
        return;
    case WM_LBUTTONDBLCLK:
        // While the menu is open the double click is dropped here, as MouseDown does with a single
        // press.
        if (FCore.MenuTracking())
            return;
        TGraphicControl::Dispatch(Message);
        // Checked after the base class has handled the message, so DblClick runs only for a button
        // that is down at that point.
        if (Down())
            DblClick();
        return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        TGraphicControl::Dispatch(Message);
        UpdateTracking();
        return;
    case ButtonPressedMessage: {
        // Buttons of other groups ignore the broadcast, as do those whose parent has no window
        // yet.
        if (Integer(Message.WParam) != GroupIndex() || Parent() == nullptr || !Parent()->HandleAllocated())
            return;
        auto *sender = dynamic_cast<TExSpeedButton *>(reinterpret_cast<TControl *>(Message.LParam));
        // The broadcast reaches the sender as well, which must not react to its own press.
        if (sender != nullptr && sender != this)
            FCore.GroupMessage(GroupIndex(), sender->FCore);
        return;
    }
    default:
        break;
    }
    TGraphicControl::Dispatch(Message);
}

void TExSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (FCore.MenuTracking())
        return;
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    FCore.MouseDown(Button == mbLeft, X, Y, CoreContext());
}

void TExSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    FCore.MouseMove(X, Y, CoreContext());
}

void TExSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    FCore.MouseUp(Button == mbLeft, X, Y, CoreContext());
}

void TExSpeedButton::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TExSpeedButton::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// Brings the hover state in line with the real cursor position when the button changes under a
// resting mouse, for example when it is enabled or shown. MouseEnter or MouseLeave runs only if
// the state really changes.
void TExSpeedButton::UpdateTracking()
{
    // The control found under the cursor has to be this one, so a button covered by another
    // control counts as outside; so does a disabled one.
    const bool inside = Enabled() && Mouse != nullptr && FindDragTarget(Mouse->CursorPos(), false) == this;
    if (inside == FCore.MouseInControl())
        return;
    // Stored before the handlers run, so a nested call finds the state already up to date and does
    // not raise the event twice.
    FCore.SetMouseInControl(inside);
    if (inside) {
        if (FFlat)
            Repaint();
        MouseEnter();
    } else {
        if (FFlat)
            Invalidate();
        MouseLeave();
    }
}

bool TExSpeedButton::CheckMenuDropDown(TPoint Pos, bool Manual)
{
    if (ComponentState().Contains(csDesigning) || FDropDownMenu == nullptr)
        return false;
    if (!FDropDownMenu->AutoPopup() && !Manual)
        return false;
    // Controls of the form get to end their own mode, such as an open drop-down list, before the
    // menu appears.
    if (TCustomForm *form = GetParentForm(this))
        form->SendCancelMode(nullptr);
    // Lets the menu's handlers find out which button opened it, since several may share one menu.
    FDropDownMenu->SetPopupComponent(this);
    const TPoint screen = ClientToScreen(Pos);
    FDropDownMenu->Popup(screen.X, screen.Y);
    return true;
}

void TExSpeedButton::ButtonClick()
{
    FCore.ButtonClick(CoreContext());
}

void TExSpeedButton::OpenHelpForParentForm()
{
    TCustomForm *form = GetParentForm(this);
    if (form == nullptr || Application == nullptr)
        return;
    // The search starts at the focused control, or at the form if none has the focus, and climbs
    // to the first parent with a help context. An edit with 0 on a panel with 20 opens 20; if all
    // are 0, nothing opens.
    TControl *control = form->ActiveControl() ? static_cast<TControl *>(form->ActiveControl()) : form;
    while (control != nullptr && control->HelpContext() == 0)
        control = control->Parent();
    if (control != nullptr)
        Application->HelpContext(control->HelpContext());
}

void TExSpeedButton::Click()
{
    // Only the plain caption: "&Hilfe" buttons carry their own handler.
    if (Caption() == QStringLiteral("Hilfe"))
        OpenHelpForParentForm();
    // Set before the base class runs OnClick, so the handler has the last word: it can set the
    // form's result back to 0 and keep a dialog open.
    if (TCustomForm *form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    TGraphicControl::Click();
}

void TExSpeedButton::Paint()
{
    const auto states = FCore.ResolvePaint(Enabled(), FFlat, AlwaysRaised(), FGrayedInactive);
    const TButtonState state = states.State;

    // Everything is drawn on this bitmap and copied to the screen in one step at the end, which
    // avoids flicker.
    FDrawImage->SetSize(Width(), Height());
    TCanvas *canvas = FDrawImage->Canvas();
    canvas->Font().Assign(*Font());
    // The bitmap and its canvas live on between paints, so the brush is put back to a plain fill
    // first.
    canvas->Brush().SetBitmap(nullptr);
    canvas->Brush().SetColor(clBtnFace);
    canvas->Brush().SetStyle(bsSolid);
    canvas->FillRect(Rect(0, 0, Width(), Height()));
    if (FTransparent)
        PaintParentBackground(this, canvas);

    TRect r = Rect(0, 0, Width(), Height());
    // An inactive frame is not drawn at all. A flat button still leaves two pixels free on each
    // side, so 25 by 25 gives a content area from 2 to 23.
    if (states.FrameState == bsInactive && state != bsExclusive) {
        if (FFlat)
            r = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
    } else {
        r = DrawButtonFrame(canvas, r, state == bsDown || state == bsExclusive, FStyle, FFlat);
    }
    // The checker marks a button that stays down. A flat one shows it only while its frame is
    // inactive, and a transparent one never does, as it would cover the background.
    if (state == bsExclusive && !FTransparent && (!FFlat || states.FrameState == bsInactive)) {
        canvas->Brush().SetBitmap(Checker());
        canvas->FillRect({r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1});
        // The shared pattern is taken off the brush at once, so that the glyph is not painted with
        // it.
        canvas->Brush().SetBitmap(nullptr);
        canvas->Brush().SetColor(clBtnFace);
    }
    // One pixel to the right and down makes the content move with the press.
    if (state == bsDown || state == bsExclusive)
        r = {r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
    // The mark needs both the setting and a menu; the setting alone shows nothing.
    PaintGlyph(canvas, r, FMarkDropDown && FDropDownMenu != nullptr, states.GlyphState);
    Canvas()->Draw(0, 0, FDrawImage.get());
}

void TExSpeedButton::PaintGlyph(TCanvas *ACanvas, const TRect &ARect, bool DrawMark, TButtonState PaintState)
{
    FGlyph->DrawEx(ACanvas, ARect, -1, nullptr, Caption(), FMargin, FSpacing, DrawMark, FLayout, PaintState, 0);
}
