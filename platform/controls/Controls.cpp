// The control base classes: properties, messages, mouse handling, focus and alignment.
#include "platform/controls/Controls.h"

#include "platform/controls/ControlBridge.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/WindowDevice.h"
#include "platform/rtl/ErrorTexts.h"

#include <QWidget>

#include <algorithm>

// ---- Free routines ----

TCustomForm *GetParentForm(const TControl *Control)
{
    // The walk starts at the control itself, so a form without a parent returns itself. It ends at
    // the topmost ancestor; if that is no form, or Control is null, the cast gives null.
    while (Control && Control->Parent())
        Control = Control->Parent();
    return dynamic_cast<TCustomForm *>(const_cast<TControl *>(Control));
}

TWinControl *FindControl(HWND Handle)
{
    if (Handle == 0)
        return nullptr;
    // The handle is looked up among message targets, which need not be controls; the cast turns
    // any other kind of target into null.
    return dynamic_cast<TWinControl *>(FindMessageTarget(Handle));
}

namespace {

// Descends from a window to the innermost child window under a screen position. Hidden, disabled
// or handleless children are passed over, so a point on a disabled child belongs to the window
// around it.
TWinControl *WindowAt(TWinControl *window, TPoint screenPos)
{
    TPoint p = window->ScreenToClient(screenPos);
    // Later children lie above earlier ones, because BringToFront moves a control to the end of
    // its list. Searching from the end therefore finds the one the user sees where siblings
    // overlap.
    for (Integer i = window->ControlCount() - 1; i >= 0; --i) {
        auto *child = dynamic_cast<TWinControl *>(window->Controls(i));
        if (!child || !child->HandleAllocated() || !child->Showing() || !IsWindowEnabled(child))
            continue;
        if (PtInRect(child->BoundsRect(), p))
            return WindowAt(child, screenPos);
    }
    return window;
}

} // namespace

// Finds the window control under a screen position, or null where none of the program's shown
// windows has its client area there. It sees windows only; FindDragTarget goes on to the
// windowless controls.
TWinControl *FindControlAtPos(TPoint Pos)
{
    auto &tops = TopLevelWindows();
    // The list keeps the topmost window last, so it is read backwards and the first hit wins.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        TWinControl *top = *it;
        if (!top->Showing())
            continue;
        TPoint origin = top->ClientOrigin();
        TRect r = Bounds(origin.X, origin.Y, top->ClientWidth(), top->ClientHeight());
        if (PtInRect(r, Pos))
            return WindowAt(top, Pos);
    }
    return nullptr;
}

// First finds the innermost window, then asks it for a windowless child at that point.
// AllowDisabled matters only to this second step, and the window itself is the answer when no
// child is hit.
TControl *FindDragTarget(TPoint Pos, bool AllowDisabled)
{
    TWinControl *window = FindControlAtPos(Pos);
    if (!window)
        return nullptr;
    TControl *control = window->ControlAtPos(window->ScreenToClient(Pos), AllowDisabled);
    return control ? control : window;
}

// ---- TControl ----

TControl::TControl(TComponent *AOwner) : TComponent(AOwner)
{
    WindowProc = TWndMethod([this](TMessage &m) { WndProc(m); }, this);
    // A change made to the font directly means the control no longer follows its parent's font.
    // CMParentFontChanged sets FInFontChange while it copies the parent's font, so that copying
    // does not break the link it serves.
    FFont.OnChange = [this](TObject *) {
        if (FInFontChange)
            return;
        FParentFont = false;
        Perform(CM_FONTCHANGED);
    };
}

TControl::~TControl()
{
    // The application object may already be gone when late controls are destroyed, hence the test.
    // It and the input layer hear of the destruction while the control is still in its parent.
    if (Application)
        Application->ControlDestroyed(this);
    LayerInput::ControlDestroyed(this);
    if (FParent)
        FParent->RemoveControl(this);
}

void TControl::Loaded()
{
    TComponent::Loaded();
    // The setters skip alignment while csLoading is set, since the properties arrive one at a
    // time. An aligned control makes up for that here with a single request.
    if (FParent && FAlign != alNone)
        RequestAlign();
}

void TControl::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // SetPopupMenu asked for this notice through FreeNotification. Without clearing the pointer,
    // the next right click would reach a destroyed menu.
    if (Operation == opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

void TControl::SetParent(TWinControl *AParent)
{
    if (FParent == AParent)
        return;
    if (AParent == this)
        throw EInvalidOperation(SControlParentSetToSelf);
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent) {
        // The control must be in its new parent before the messages below are sent: their handlers
        // return at once without a parent, and otherwise copy its font, colour or hint setting.
        // Each is sent only if the control still follows the parent in that respect.
        AParent->InsertControl(this);
        if (FParentFont)
            Perform(CM_PARENTFONTCHANGED);
        if (FParentColor)
            Perform(CM_PARENTCOLORCHANGED);
        if (FParentShowHint)
            Perform(CM_PARENTSHOWHINTCHANGED);
    }
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Unchanged bounds end here, which spares the repaint and stops alignment from calling itself
    // endlessly once the positions have settled.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    // The area is invalidated twice, here with the old bounds and again after the change with the
    // new ones. Without the first call a moved windowless control would leave its picture behind
    // on the parent.
    InvalidateControl(FVisible, false);
    bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsChanged();
    InvalidateControl(FVisible, false);
    // During loading neither alignment nor OnResize runs. Afterwards a mere move asks for
    // alignment but does not call Resize.
    if (!ComponentState().Contains(csLoading)) {
        RequestAlign();
        if (resized)
            Resize();
    }
}

TRect TControl::GetClientRect() const
{
    return Rect(0, 0, FWidth, FHeight);
}

void TControl::SetClientWidth(Integer Value)
{
    SetClientSize(Value, ClientHeight());
}
void TControl::SetClientHeight(Integer Value)
{
    SetClientSize(ClientWidth(), Value);
}
void TControl::SetClientSize(Integer AWidth, Integer AHeight)
{
    TRect client = GetClientRect();
    // The difference between outer and client size is the frame, and it is kept. With a width of
    // 100 and a client width of 96, asking for a client width of 200 gives 100 - 96 + 200 = 204.
    SetBounds(FLeft, FTop, FWidth - client.Width() + AWidth, FHeight - client.Height() + AHeight);
}

TPoint TControl::ClientOrigin() const
{
    // The sum runs up the parent chain: a control at (5, 5) in a parent whose client origin is
    // (10, 20) has its origin at (15, 25). Without a parent the control's own position is taken as
    // the screen position.
    if (!FParent)
        return {FLeft, FTop};
    TPoint p = FParent->ClientOrigin();
    return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    TPoint o = ClientOrigin();
    return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    TPoint o = ClientOrigin();
    return {p.X - o.X, p.Y - o.Y};
}

void TControl::SetAlign(TAlign Value)
{
    if (FAlign == Value)
        return;
    TAlign old = FAlign;
    FAlign = Value;
    if (!ComponentState().Contains(csLoading)) {
        if (old != alNone && Value == alNone)
            return;
        // A control moved from a horizontal edge to a vertical one (or back) keeps its thickness: its width
        // and height change places.
        const auto horizontal = [](TAlign a) { return a == alTop || a == alBottom; };
        const auto vertical = [](TAlign a) { return a == alLeft || a == alRight; };
        // A control 200 wide and 30 high that goes from alTop to alLeft becomes 30 wide and 200
        // high. FAlign already holds the new value, so the alignment that SetBounds requests works
        // with it.
        if ((horizontal(old) && vertical(Value)) || (vertical(old) && horizontal(Value)))
            SetBounds(FLeft, FTop, FHeight, FWidth);
        // Still needed after the swap above: SetBounds returns early for a square control, and a
        // change such as alTop to alBottom does not call it at all.
        RequestAlign();
    }
}

void TControl::RequestAlign()
{
    if (FParent)
        FParent->DoAlignControls(this);
}

void TControl::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    VisibleChanging();
    FVisible = Value;
    // FVisible is changed first because the message handler reads it. Alignment follows last, so
    // the siblings are arranged with the new visibility.
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
    if (!ComponentState().Contains(csLoading))
        RequestAlign();
}

void TControl::Show()
{
    // Parents are made visible first, up to the top, since a control counts as showing only if its
    // whole parent chain does.
    if (FParent)
        FParent->Show();
    SetVisible(true);
}

void TControl::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const QString &Value)
{
    if (GetText() == Value)
        return;
    SetTextValue(Value);
    Perform(CM_TEXTCHANGED);
}

void TControl::SetOpaque(bool Value)
{
    if (FControlStyle.Contains(csOpaque) == Value)
        return;
    if (Value)
        FControlStyle.Include(csOpaque);
    else
        FControlStyle.Exclude(csOpaque);
    Invalidate();
}

void TControl::SetParentFont(bool Value)
{
    if (FParentFont == Value)
        return;
    FParentFont = Value;
    if (Value && FParent)
        Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetColor(TColor Value)
{
    // Setting the colour the control already has still matters while it follows its parent: the
    // call must go on to clear FParentColor, so that later changes of the parent's colour leave it
    // alone. SetShowHint works the same way.
    if (FColor == Value && !FParentColor)
        return;
    FColor = Value;
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value)
{
    if (FParentColor == Value)
        return;
    FParentColor = Value;
    // Turning the link on takes over the parent's colour at once through the message, whose
    // handler tests FParentColor and so needs it set before. Turning it off keeps the present
    // colour.
    if (Value && FParent)
        Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetShowHint(bool Value)
{
    if (FShowHint == Value && !FParentShowHint)
        return;
    FShowHint = Value;
    FParentShowHint = false;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value)
{
    if (FParentShowHint == Value)
        return;
    FParentShowHint = Value;
    if (Value && FParent)
        Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetCursor(TCursor Value)
{
    if (FCursor == Value)
        return;
    FCursor = Value;
    Perform(CM_CURSORCHANGED);
}

void TControl::SetPopupMenu(TPopupMenu *Value)
{
    FPopupMenu = Value;
    // The menu may be destroyed before the control; Notification then clears the pointer.
    if (Value)
        Value->FreeNotification(this);
}

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque)
{
    (void)IsOpaque;
    // Only a windowless control is handled here, as its pixels belong to the parent's window.
    // BoundsRect is already in the parent's client coordinates, so it needs no conversion.
    if (!IsVisible || !FParent || dynamic_cast<TWinControl *>(this))
        return;
    FParent->InvalidateClientRect(BoundsRect());
}

void TControl::Invalidate()
{
    InvalidateControl(FVisible, FControlStyle.Contains(csOpaque));
}

void TControl::Update()
{
    if (FParent)
        FParent->Update();
}

void TControl::Repaint()
{
    if (!FVisible || !FParent)
        return;
    FParent->RepaintClientRect(BoundsRect());
}

void TControl::BringToFront()
{
    if (!FParent) {
        // A window of its own goes above the program's other windows, also where no window manager keeps a
        // stay-on-top window on top.
        if (auto *window = dynamic_cast<TWinControl *>(this); window && window->Widget()) {
            window->Widget()->raise();
            BringTopLevelToFront(window);
        }
        return;
    }
    // Moves the control to the end of its list, which is the front. Generic because the parent
    // keeps windowed and windowless children in two lists of different pointer types; a control is
    // reordered only among its own kind.
    auto move = [this](auto &list) {
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            list.erase(it);
            list.push_back(static_cast<typename std::decay_t<decltype(list)>::value_type>(this));
        }
    };
    if (auto *w = dynamic_cast<TWinControl *>(this)) {
        move(FParent->FWinControls);
        // Qt keeps its own stacking order of the widgets, which must follow the list, or hit
        // testing and the screen would disagree.
        if (w->Widget())
            w->Widget()->raise();
    } else {
        move(FParent->FControls);
    }
    Invalidate();
}

void TControl::SendToBack()
{
    if (!FParent)
        return;
    auto move = [this](auto &list) {
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            list.erase(it);
            // The mirror image of BringToFront: the start of the list is the back.
            list.insert(list.begin(), static_cast<typename std::decay_t<decltype(list)>::value_type>(this));
        }
    };
    if (auto *w = dynamic_cast<TWinControl *>(this)) {
        move(FParent->FWinControls);
        if (w->Widget())
            w->Widget()->lower();
    } else {
        move(FParent->FControls);
    }
    Invalidate();
}

bool TControl::MouseCapture() const
{
    return GetCaptureControl() == this;
}

void TControl::SetMouseCapture(bool Value)
{
    // Releasing is ignored unless this control holds the capture, so a control cannot take it away
    // from another by setting false.
    if (MouseCapture() == Value)
        return;
    SetCaptureControl(Value ? this : nullptr);
}

bool TControl::Showing() const
{
    // Without a parent the answer is false, whatever FVisible says. The question is passed up the
    // chain, so one hidden ancestor hides everything in it.
    return FVisible && FParent && FParent->Showing();
}

TTextMetric TControl::FontMetrics() const
{
    // A temporary canvas does the measuring, so the metrics can be had before the control has a
    // parent or a window.
    TCanvas canvas;
    canvas.SetFont(FFont);
    return canvas.TextMetrics();
}

LRESULT TControl::Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage m;
    m.Msg = Msg;
    m.WParam = WParam;
    m.LParam = LParam;
    // The message goes through WindowProc and not straight to WndProc, so a replaced window
    // procedure sees it too. The call is synchronous: the result is ready on return.
    WindowProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage &Message)
{
    if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
        if (!FControlStyle.Contains(csDoubleClicks)) {
            switch (Message.Msg) {
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDBLCLK:
            case WM_MBUTTONDBLCLK:
                // Down and double-click messages lie the same distance apart for all three
                // buttons: 0x203 - 0x201 = 2, so 0x206 becomes 0x204 and 0x209 becomes 0x207. A
                // control without csDoubleClicks thus gets a second plain press.
                Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
                break;
            }
        }
        switch (Message.Msg) {
        case WM_MOUSEMOVE:
            if (Application)
                Application->HintMouseMessage(this, Message);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // csLButtonDown follows the physical button and is set before dispatching, so that
            // WM_CANCELMODE can tell whether a press still has to be ended. It is separate from
            // csClicked, which marks a click in the making.
            FControlState.Include(csLButtonDown);
            break;
        case WM_LBUTTONUP:
            FControlState.Exclude(csLButtonDown);
            break;
        }
    }
    Dispatch(Message);
}

void TControl::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        WMMouseButton(Message);
        break;
    case WM_MOUSEMOVE:
        WMMouseMove(Message);
        break;
    case WM_CANCELMODE:
        TObject::Dispatch(Message);
        if (MouseCapture()) {
            SetMouseCapture(false);
            // The control gets the button release it would otherwise never see. The LParam of -1
            // marks it as made up: WMMouseButton ends the press and calls MouseUp, but does not
            // count it as a click.
            if (FControlState.Contains(csLButtonDown))
                Perform(WM_LBUTTONUP, 0, LPARAM(-1));
        } else {
            FControlState.Exclude(csLButtonDown);
        }
        break;
    case CM_PARENTFONTCHANGED:
        CMParentFontChanged(Message);
        break;
    case CM_PARENTCOLORCHANGED:
        CMParentColorChanged(Message);
        break;
    case CM_PARENTSHOWHINTCHANGED:
        CMParentShowHintChanged(Message);
        break;
    case CM_HITTEST:
        CMHitTest(Message);
        break;
    case CM_VISIBLECHANGED:
        // A control that went away leaves its area to be painted again, so it is invalidated as visible.
        InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque));
        TObject::Dispatch(Message);
        break;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        Invalidate();
        TObject::Dispatch(Message);
        break;
    default:
        TObject::Dispatch(Message);
    }
}

void TControl::CMParentFontChanged(TMessage &)
{
    if (!FParentFont || !FParent)
        return;
    FInFontChange = true;
    // Assign fires the font's OnChange, which is silenced here by the flag; the single
    // CM_FONTCHANGED is sent afterwards, when the font is complete.
    FFont.Assign(*FParent->Font());
    FInFontChange = false;
    Perform(CM_FONTCHANGED);
}

void TControl::CMParentColorChanged(TMessage &)
{
    if (!FParentColor || !FParent)
        return;
    // The field is written directly because SetColor would clear FParentColor and end the link to
    // the parent.
    FColor = FParent->Color();
    Perform(CM_COLORCHANGED);
}

void TControl::CMParentShowHintChanged(TMessage &)
{
    if (!FParentShowHint || !FParent)
        return;
    FShowHint = FParent->ShowHint();
}

void TControl::SendCancelMode(TControl *Sender)
{
    // Goes on past the first form found, so where a form lies inside another, both are told. The
    // walk includes the control itself.
    for (TControl *c = this; c; c = c->Parent())
        if (auto *form = dynamic_cast<TCustomForm *>(c))
            form->SendCancelMode(Sender);
}

void TControl::WMMouseButton(TMessage &Message)
{
    TPoint p = LParamToPoint(Message.LParam);
    TShiftState shift = KeysToShiftState(Message.WParam);
    // csNoStdEvents holds back only MouseDown and MouseUp; capture, clicks and the popup menu
    // below work regardless.
    auto down = [&](TMouseButton button, TShiftState extra) {
        if (!FControlStyle.Contains(csNoStdEvents))
            MouseDown(button, shift + extra, p.X, p.Y);
    };
    auto up = [&](TMouseButton button) {
        if (!FControlStyle.Contains(csNoStdEvents))
            MouseUp(button, shift, p.X, p.Y);
    };
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
        SendCancelMode(this);
        TObject::Dispatch(Message);
        // The capture is taken before the handlers run, so the release comes back to this control
        // even if the mouse has left it by then.
        if (FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(true);
        if (FControlStyle.Contains(csClickEvents))
            FControlState.Include(csClicked);
        down(mbLeft, {});
        break;
    case WM_LBUTTONDBLCLK:
        SendCancelMode(this);
        TObject::Dispatch(Message);
        if (FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(true);
        // The second press calls DblClick and does not set csClicked, so its release brings no
        // further Click. A double click gives Click, DblClick and then only MouseUp.
        if (FControlStyle.Contains(csClickEvents))
            DblClick();
        down(mbLeft, {ssDouble});
        break;
    case WM_LBUTTONUP:
        TObject::Dispatch(Message);
        // The capture is given up and csClicked cleared before Click runs. A handler may open a
        // modal window, which must not find the mouse still captured or the old click still
        // pending.
        if (FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(false);
        if (FControlState.Contains(csClicked)) {
            FControlState.Exclude(csClicked);
            // A press is a click only if it ends inside: with a control 100 wide, a release at X =
            // 150 skips Click, but MouseUp still gets the 150.
            if (Message.LParam != LPARAM(-1) && PtInRect(GetClientRect(), p))
                Click();
        }
        up(mbLeft);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        SendCancelMode(this);
        TObject::Dispatch(Message);
        down(mbRight, Message.Msg == WM_RBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
        break;
    case WM_RBUTTONUP:
        TObject::Dispatch(Message);
        up(mbRight);
        // The menu comes after MouseUp, so a handler can still change or remove it. The popup
        // component is set before Popup so that the menu's handlers can tell which control was
        // clicked, and Popup takes screen coordinates.
        if (FPopupMenu && FPopupMenu->AutoPopup()) {
            SendCancelMode(nullptr);
            FPopupMenu->SetPopupComponent(this);
            TPoint s = ClientToScreen(p);
            FPopupMenu->Popup(s.X, s.Y);
            Message.Result = 1;
        }
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        SendCancelMode(this);
        TObject::Dispatch(Message);
        down(mbMiddle, Message.Msg == WM_MBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
        break;
    case WM_MBUTTONUP:
        TObject::Dispatch(Message);
        up(mbMiddle);
        break;
    }
}

void TControl::WMMouseMove(TMessage &Message)
{
    TObject::Dispatch(Message);
    if (!FControlStyle.Contains(csNoStdEvents)) {
        TPoint p = LParamToPoint(Message.LParam);
        MouseMove(KeysToShiftState(Message.WParam), p.X, p.Y);
    }
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

// ---- TControlCanvas ----

TControlCanvas::TControlCanvas(TControl *Control)
    : TCanvas(std::make_unique<TWindowDevice>([this] { Bind(); })), FControl(Control)
{
}

// Points the canvas at the pixels the control may draw on now: the running paint's canvas, or else
// the window's kept surface. Returns false if there is neither.
bool TControlCanvas::Bind()
{
    auto *device = static_cast<TWindowDevice *>(Device());
    // The window whose pixels we draw on, and where the control lies in it.
    TWinControl *window = dynamic_cast<TWinControl *>(FControl);
    TPoint offset;
    if (!window) {
        window = FControl->Parent();
        // A windowless control draws on its parent's window, shifted by its position there; a
        // windowed one draws on its own with no shift.
        offset = {FControl->Left(), FControl->Top()};
    }
    // The old target is dropped first, so a failed binding leaves no pointer to a canvas that may
    // no longer exist.
    device->Target = nullptr;
    device->Live = nullptr;
    device->Automatic = false;
    if (!window)
        return false;
    TCanvas *dc = TControlBridge::Instance().PaintCanvas(window);
    if (!dc) {
        dc = TControlBridge::Instance().SurfaceCanvas(window);
        if (!dc)
            return false;
        // Outside a paint nothing else would bring the drawing to the screen, so the device gets a
        // callback that shows the changed area.
        device->Live = [window](const TRect &area) { TControlBridge::Instance().ShowSurface(window, area); };
    }
    device->Automatic = true;
    device->Target = dc->Device();
    device->Offset = offset;
    device->Extent = {FControl->Width(), FControl->Height()};
    TRect bounds = Bounds(offset.X, offset.Y, FControl->Width(), FControl->Height());
    device->Clip.clear();
    if (dc->HasClip()) {
        for (const TRect &c : dc->State().ClipRects) {
            // Clip rectangles are in window coordinates and are cut down to the control. One at
            // (50, 20) to (150, 60) with a clip of (0, 0) to (80, 30) keeps (50, 20) to (80, 30).
            const TRect x = RectIntersection(bounds, c);
            if (!IsRectEmpty(x))
                device->Clip.push_back(x);
        }
    } else {
        device->Clip.push_back(bounds);
    }
    // Set even if no rectangle was left. BindTo uses an empty list with false for no clipping at
    // all, so the flag tells that apart from nothing being visible.
    device->Clipped = true;
    return true;
}

void TControlCanvas::BindTo(TCanvas *DC)
{
    auto *device = static_cast<TWindowDevice *>(Device());
    device->Target = DC->Device();
    device->Live = nullptr;
    device->Automatic = false;
    // The context's logical origin is the control's corner: its owner moved it there. Only that shift is taken
    // over; a scaled mapping of the context would not be.
    device->Offset = DC->LPtoDP(TPoint{0, 0});
    device->Extent = {FControl->Width(), FControl->Height()};
    device->Clipped = DC->HasClip();
    device->Clip = device->Clipped ? DC->State().ClipRects : std::vector<TRect>{};
}

void TControlCanvas::PaintWith(TCanvas *DC, const std::function<void()> &Paint)
{
    if (!DC) {
        if (Bind()) {
            // A clip left on this canvas by earlier drawing would cut the new paint; the limits of
            // the target itself are kept in the device's binding.
            RemoveClip();
            Paint();
        }
        return;
    }
    // A context handed in may be a copy that outlives this paint only briefly (a bitmap of the parent's
    // background): the canvas goes back to where it drew before, whatever the paint does.
    auto *device = static_cast<TWindowDevice *>(Device());
    // Only the binding part of the device is copied and put back. The destructor does it, so it
    // also happens when Paint throws.
    struct TRestore
    {
        TWindowDevice *Device;
        TWindowBinding Saved;
        ~TRestore() { static_cast<TWindowBinding &>(*Device) = std::move(Saved); }
    } restore{device, *device};
    BindTo(DC);
    RemoveClip();
    Paint();
}

// ---- TGraphicControl, TCustomControl ----

TGraphicControl::TGraphicControl(TComponent *AOwner) : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this))
{
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Dispatch(TMessage &Message)
{
    if (Message.Msg == WM_PAINT) {
        // WParam carries the canvas to paint on. When it is 0, PaintWith binds to the window
        // itself, and paints nothing if that has no surface.
        FCanvas->PaintWith(reinterpret_cast<TCanvas *>(Message.WParam), [this] { Paint(); });
        return;
    }
    TControl::Dispatch(Message);
}

TCustomControl::TCustomControl(TComponent *AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this))
{
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(TCanvas *DC)
{
    // The canvas is bound to DC only for the length of this call, so Paint draws on whatever
    // context the window was asked to paint into.
    FCanvas->PaintWith(DC, [this] { Paint(); });
}
