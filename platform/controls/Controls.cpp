// The control base classes: properties, messages, mouse handling, focus and alignment.
#include "platform/controls/Controls.h"

#include "platform/controls/ControlBridge.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Screen.h"
#include "platform/rtl/ErrorTexts.h"

#include <QCursor>
#include <QPixmap>
#include <QWidget>

#include <map>

#include <algorithm>
#include <optional>

namespace {

TWinControl *gFocused = nullptr;
TWinControl *gCaptureWnd = nullptr;
TControl *gCaptureControl = nullptr;
Word gShiftKeys = 0;

} // namespace

TMouse *Mouse = new TMouse;

Integer GetSystemMetrics(Integer Index)
{
    switch (Index) {
    case SM_CXSCREEN:
        return Screen ? Screen->Width() : ScreenSize().cx;
    case SM_CYSCREEN:
        return Screen ? Screen->Height() : ScreenSize().cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 16;
    case SM_CYBORDER:
        return 1;
    default:
        return 0;
    }
}

// ---- Cursors ----

namespace {

std::map<Integer, QCursor> &CursorHandles()
{
    static std::map<Integer, QCursor> handles;
    return handles;
}

} // namespace

Integer LoadCursorFromFile(const QString &FileName, TPoint HotSpot)
{
    QPixmap image(FileName);
    if (image.isNull())
        return 0;
    auto &handles = CursorHandles();
    Integer handle = 0x10000 + Integer(handles.size());
    handles.emplace(handle, QCursor(image, HotSpot.X, HotSpot.Y));
    return handle;
}

QCursor CursorToQCursor(TCursor Cursor)
{
    switch (Cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crDrag:
        return Qt::DragMoveCursor;
    case crMultiDrag:
        return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        break;
    }
    if (Cursor > 0 && Screen) {
        auto &handles = CursorHandles();
        auto it = handles.find(Screen->Cursors(Cursor));
        if (it != handles.end())
            return it->second;
    }
    return Qt::ArrowCursor;
}

// ---- Keyboard state ----

namespace LayerInput {
// Called by the bridge for every input event: the modifier keys and mouse buttons now down.
void SetKeyboardState(bool shift, bool ctrl, bool alt, bool left, bool right, bool middle)
{
    gShiftKeys =
        Word((shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0) | (left ? 8 : 0) | (right ? 16 : 0) | (middle ? 32 : 0));
}
} // namespace LayerInput

SmallInt GetKeyState(Integer VirtualKey)
{
    Word bit = 0;
    switch (VirtualKey) {
    case VK_SHIFT:
        bit = 1;
        break;
    case VK_CONTROL:
        bit = 2;
        break;
    case VK_MENU:
        bit = 4;
        break;
    case VK_LBUTTON:
        bit = 8;
        break;
    case VK_RBUTTON:
        bit = 16;
        break;
    case VK_MBUTTON:
        bit = 32;
        break;
    default:
        return 0;
    }
    return (gShiftKeys & bit) ? SmallInt(-128) : SmallInt(0);
}

TShiftState KeyboardStateToShiftState()
{
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0)
        s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        s.Include(ssCtrl);
    if (GetKeyState(VK_MENU) < 0)
        s.Include(ssAlt);
    if (GetKeyState(VK_LBUTTON) < 0)
        s.Include(ssLeft);
    if (GetKeyState(VK_RBUTTON) < 0)
        s.Include(ssRight);
    if (GetKeyState(VK_MBUTTON) < 0)
        s.Include(ssMiddle);
    return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData)
{
    TShiftState s;
    if (GetKeyState(VK_SHIFT) < 0)
        s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        s.Include(ssCtrl);
    if (KeyData & AltMask)
        s.Include(ssAlt);
    return s;
}

TShiftState KeysToShiftState(WPARAM Keys)
{
    TShiftState s;
    if (Keys & MK_SHIFT)
        s.Include(ssShift);
    if (Keys & MK_CONTROL)
        s.Include(ssCtrl);
    if (Keys & MK_LBUTTON)
        s.Include(ssLeft);
    if (Keys & MK_RBUTTON)
        s.Include(ssRight);
    if (Keys & MK_MBUTTON)
        s.Include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0)
        s.Include(ssAlt);
    return s;
}

// ---- Free routines ----

TCustomForm *GetParentForm(const TControl *Control)
{
    while (Control && Control->Parent())
        Control = Control->Parent();
    return dynamic_cast<TCustomForm *>(const_cast<TControl *>(Control));
}

QString GetShortHint(const QString &Hint)
{
    int i = Hint.indexOf(QLatin1Char('|'));
    return i < 0 ? Hint : Hint.left(i);
}

QString GetLongHint(const QString &Hint)
{
    int i = Hint.indexOf(QLatin1Char('|'));
    return i < 0 ? Hint : Hint.mid(i + 1);
}

TWinControl *FindControl(HWND Handle)
{
    if (Handle == 0)
        return nullptr;
    return dynamic_cast<TWinControl *>(FindMessageTarget(Handle));
}

namespace {

TWinControl *WindowAt(TWinControl *window, TPoint screenPos)
{
    TPoint p = window->ScreenToClient(screenPos);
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

TWinControl *FindControlAtPos(TPoint Pos)
{
    auto &tops = TopLevelWindows();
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

TControl *FindDragTarget(TPoint Pos, bool AllowDisabled)
{
    TWinControl *window = FindControlAtPos(Pos);
    if (!window)
        return nullptr;
    TControl *control = window->ControlAtPos(window->ScreenToClient(Pos), AllowDisabled);
    return control ? control : window;
}

TControl *GetCaptureControl()
{
    if (gCaptureControl && gCaptureControl->Parent() == gCaptureWnd)
        return gCaptureControl;
    return gCaptureWnd;
}

HWND GetCapture()
{
    return gCaptureWnd ? gCaptureWnd->Handle() : 0;
}

void ReleaseCapture()
{
    TWinControl *old = gCaptureWnd;
    gCaptureWnd = nullptr;
    if (old && old->HandleAllocated())
        SendMessage(old->Handle(), WM_CAPTURECHANGED, 0, 0);
}

void SetCaptureControl(TControl *Control)
{
    ReleaseCapture();
    gCaptureControl = nullptr;
    if (!Control)
        return;
    auto *window = dynamic_cast<TWinControl *>(Control);
    if (!window) {
        if (!Control->Parent())
            return;
        gCaptureControl = Control;
        window = Control->Parent();
    }
    window->HandleNeeded();
    gCaptureWnd = window;
}

TWinControl *FocusedControl()
{
    return gFocused;
}
HWND GetFocus()
{
    return gFocused ? gFocused->Handle() : 0;
}

namespace LayerFocus {
TWinControl *&Focused()
{
    return gFocused;
}
} // namespace LayerFocus

HWND TMouse::Capture() const
{
    return GetCapture();
}
void TMouse::SetCapture(HWND Value)
{
    TWinControl *c = FindControl(Value);
    if (c)
        SetCaptureControl(c);
    else
        ReleaseCapture();
}

// ---- TControl ----

TControl::TControl(TComponent *AOwner) : TComponent(AOwner)
{
    WindowProc = TWndMethod([this](TMessage &m) { WndProc(m); }, this);
    FFont.OnChange = [this](TObject *) {
        if (FInFontChange)
            return;
        FParentFont = false;
        Perform(CM_FONTCHANGED);
    };
}

TControl::~TControl()
{
    if (Application)
        Application->ControlDestroyed(this);
    if (gCaptureControl == this)
        gCaptureControl = nullptr;
    if (FParent)
        FParent->RemoveControl(this);
}

void TControl::Loaded()
{
    TComponent::Loaded();
    if (FParent && FAlign != alNone)
        RequestAlign();
}

void TControl::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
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
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    InvalidateControl(FVisible, false);
    bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsChanged();
    InvalidateControl(FVisible, false);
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
    SetBounds(FLeft, FTop, FWidth - client.Width() + AWidth, FHeight - client.Height() + AHeight);
}

TPoint TControl::ClientOrigin() const
{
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
        if ((horizontal(old) && vertical(Value)) || (vertical(old) && horizontal(Value)))
            SetBounds(FLeft, FTop, FHeight, FWidth);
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
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
    if (!ComponentState().Contains(csLoading))
        RequestAlign();
}

void TControl::Show()
{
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
    if (Value)
        Value->FreeNotification(this);
}

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque)
{
    (void)IsOpaque;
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
    auto move = [this](auto &list) {
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) {
            list.erase(it);
            list.push_back(static_cast<typename std::decay_t<decltype(list)>::value_type>(this));
        }
    };
    if (auto *w = dynamic_cast<TWinControl *>(this)) {
        move(FParent->FWinControls);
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
    if (MouseCapture() == Value)
        return;
    SetCaptureControl(Value ? this : nullptr);
}

bool TControl::Showing() const
{
    return FVisible && FParent && FParent->Showing();
}

TTextMetric TControl::FontMetrics() const
{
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
    FFont.Assign(*FParent->Font());
    FInFontChange = false;
    Perform(CM_FONTCHANGED);
}

void TControl::CMParentColorChanged(TMessage &)
{
    if (!FParentColor || !FParent)
        return;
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
    for (TControl *c = this; c; c = c->Parent())
        if (auto *form = dynamic_cast<TCustomForm *>(c))
            form->SendCancelMode(Sender);
}

void TControl::WMMouseButton(TMessage &Message)
{
    TPoint p = LParamToPoint(Message.LParam);
    TShiftState shift = KeysToShiftState(Message.WParam);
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
        if (FControlStyle.Contains(csClickEvents))
            DblClick();
        down(mbLeft, {ssDouble});
        break;
    case WM_LBUTTONUP:
        TObject::Dispatch(Message);
        if (FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(false);
        if (FControlState.Contains(csClicked)) {
            FControlState.Exclude(csClicked);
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

namespace {

// Where a control canvas draws: the device underneath, where the control's corner lies on it (device pixels) and
// the clip there.
struct TWindowBinding
{
    TCanvasDevice *Target = nullptr;
    TPoint Offset;
    std::vector<TRect> Clip;
    bool Clipped = false;
    TSize Extent;
    // Outside a paint: the window whose surface is drawn on, shown after every primitive.
    TWinControl *Live = nullptr;
    // Bound by the canvas itself rather than to a context handed in: bound again before each primitive, so
    // that it follows the window into and out of its paints.
    bool Automatic = false;
};

// Draws on another device at an offset, clipped to a rectangle of that device: a graphic control draws on its
// parent's window this way, as the class library hands it the parent's device context. Outside a paint the
// device binds itself to the window's surface before each primitive, as a device context got for the window
// would, and shows what it touched.
class TWindowDevice : public TCanvasDevice, public TWindowBinding
{
public:
    explicit TWindowDevice(TControlCanvas *Owner) : FOwner(Owner) {}

    TSize Size() const override { return Extent; }

    TCanvasState Map(const TCanvasState &state) const
    {
        TCanvasState s = state;
        s.ViewportOrg.X += Offset.X;
        s.ViewportOrg.Y += Offset.Y;
        std::vector<TRect> rects;
        if (state.HasClip) {
            for (TRect r : state.ClipRects) {
                r = OffsetRect(r, Offset.X, Offset.Y);
                if (!Clipped) {
                    rects.push_back(r);
                    continue;
                }
                for (const TRect &c : Clip) {
                    const TRect x = RectIntersection(r, c);
                    if (!IsRectEmpty(x))
                        rects.push_back(x);
                }
            }
            s.HasClip = true;
        } else if (Clipped) {
            rects = Clip;
            s.HasClip = true;
        }
        s.ClipRects = rects;
        return s;
    }

    void LineTo(const TCanvasState &state, TPoint p) override
    {
        Run(state, Span({state.PenPos, p}), [&](const TCanvasState &s) { Target->LineTo(s, p); });
    }
    void Polyline(const TCanvasState &state, const std::vector<TPoint> &points) override
    {
        Run(state, Span(points), [&](const TCanvasState &s) { Target->Polyline(s, points); });
    }
    void Polygon(const TCanvasState &state, const std::vector<TPoint> &points) override
    {
        Run(state, Span(points), [&](const TCanvasState &s) { Target->Polygon(s, points); });
    }
    void PolyBezier(const TCanvasState &state, const std::vector<TPoint> &points) override
    {
        Run(state, Span(points), [&](const TCanvasState &s) { Target->PolyBezier(s, points); });
    }
    void Rectangle(const TCanvasState &state, const TRect &r) override
    {
        Run(state, r, [&](const TCanvasState &s) { Target->Rectangle(s, r); });
    }
    void RoundRect(const TCanvasState &state, const TRect &r, TSize corner) override
    {
        Run(state, r, [&](const TCanvasState &s) { Target->RoundRect(s, r, corner); });
    }
    void Ellipse(const TCanvasState &state, const TRect &r) override
    {
        Run(state, r, [&](const TCanvasState &s) { Target->Ellipse(s, r); });
    }
    void Arc(const TCanvasState &state, const TRect &r, TPoint start, TPoint end) override
    {
        Run(state, r, [&](const TCanvasState &s) { Target->Arc(s, r, start, end); });
    }
    void Pie(const TCanvasState &state, const TRect &r, TPoint start, TPoint end) override
    {
        Run(state, r, [&](const TCanvasState &s) { Target->Pie(s, r, start, end); });
    }
    void Chord(const TCanvasState &state, const TRect &r, TPoint start, TPoint end) override
    {
        Run(state, r, [&](const TCanvasState &s) { Target->Chord(s, r, start, end); });
    }
    void FillRect(const TCanvasState &state, const TRect &r) override
    {
        Run(state, r, [&](const TCanvasState &s) { Target->FillRect(s, r); });
    }
    void FrameRect(const TCanvasState &state, const TRect &r) override
    {
        Run(state, r, [&](const TCanvasState &s) { Target->FrameRect(s, r); });
    }
    void DrawFocusRect(const TCanvasState &state, const TRect &r) override
    {
        Run(state, r, [&](const TCanvasState &s) { Target->DrawFocusRect(s, r); });
    }
    void ExtTextOut(const TCanvasState &state, TPoint p, Integer options, const TRect *rect,
                    const QString &text) override
    {
        // A text's pixels reach beyond its cell (italics, alignment): the whole clip is shown.
        Run(state, std::nullopt, [&](const TCanvasState &s) { Target->ExtTextOut(s, p, options, rect, text); });
    }
    void SetPixel(const TCanvasState &state, TPoint p, TColor color) override
    {
        Run(state, Span({p}), [&](const TCanvasState &s) { Target->SetPixel(s, p, color); });
    }
    TColor GetPixel(const TCanvasState &state, TPoint p) const override
    {
        const_cast<TWindowDevice *>(this)->Rebind();
        return Target ? Target->GetPixel(Map(state), p) : clNone;
    }
    void StretchBlt(const TCanvasState &state, const TRect &dest, const TBlitSource *source, const TRect &sourceRect,
                    Cardinal rop) override
    {
        Run(state, dest, [&](const TCanvasState &s) { Target->StretchBlt(s, dest, source, sourceRect, rop); });
    }
    void DrawImage(const TCanvasState &state, const TRect &dest, const QImage &image, const TRect &sourceRect) override
    {
        Run(state, dest, [&](const TCanvasState &s) { Target->DrawImage(s, dest, image, sourceRect); });
    }
    TSize TextExtent(const TCanvasState &state, const QString &text) const override
    {
        return Target ? Target->TextExtent(state, text) : TCanvasDevice::TextExtent(state, text);
    }
    TTextMetric TextMetrics(const TCanvasState &state) const override
    {
        return Target ? Target->TextMetrics(state) : TCanvasDevice::TextMetrics(state);
    }

private:
    static TRect Span(std::initializer_list<TPoint> points) { return Span(std::vector<TPoint>(points)); }
    static TRect Span(const std::vector<TPoint> &points)
    {
        if (points.empty())
            return {};
        TRect box{points[0].X, points[0].Y, points[0].X + 1, points[0].Y + 1};
        for (const TPoint &p : points) {
            box.Left = std::min(box.Left, p.X);
            box.Top = std::min(box.Top, p.Y);
            box.Right = std::max(box.Right, p.X + 1);
            box.Bottom = std::max(box.Bottom, p.Y + 1);
        }
        return box;
    }

    void Rebind()
    {
        if (!Target || Automatic)
            FOwner->Bind();
    }

    // Draws through the binding; outside a paint the touched part of the window (box in logical units, grown
    // by the pen; the whole drawable area without a box) is shown at once.
    template <class Draw> void Run(const TCanvasState &state, std::optional<TRect> box, Draw draw)
    {
        Rebind();
        if (!Target)
            return;
        const TCanvasState mapped = Map(state);
        draw(mapped);
        if (!Live)
            return;
        TRect area = Bounds(Offset.X, Offset.Y, Extent.cx, Extent.cy);
        if (box) {
            const TPoint a = mapped.LPtoDP(box->TopLeft()), b = mapped.LPtoDP(box->BottomRight());
            const Integer grow = std::max<Integer>(1, state.Pen.Width) + 1;
            const TRect touched{std::min(a.X, b.X) - grow, std::min(a.Y, b.Y) - grow, std::max(a.X, b.X) + grow,
                                std::max(a.Y, b.Y) + grow};
            area = RectIntersection(area, touched);
        }
        TControlBridge::Instance().ShowSurface(Live, area);
    }

    TControlCanvas *FOwner;
};

} // namespace

TControlCanvas::TControlCanvas(TControl *Control) : TCanvas(std::make_unique<TWindowDevice>(this)), FControl(Control) {}

bool TControlCanvas::Bind()
{
    auto *device = static_cast<TWindowDevice *>(Device());
    // The window whose pixels we draw on, and where the control lies in it.
    TWinControl *window = dynamic_cast<TWinControl *>(FControl);
    TPoint offset;
    if (!window) {
        window = FControl->Parent();
        offset = {FControl->Left(), FControl->Top()};
    }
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
        device->Live = window;
    }
    device->Automatic = true;
    device->Target = dc->Device();
    device->Offset = offset;
    device->Extent = {FControl->Width(), FControl->Height()};
    TRect bounds = Bounds(offset.X, offset.Y, FControl->Width(), FControl->Height());
    device->Clip.clear();
    if (dc->HasClip()) {
        for (const TRect &c : dc->State().ClipRects) {
            const TRect x = RectIntersection(bounds, c);
            if (!IsRectEmpty(x))
                device->Clip.push_back(x);
        }
    } else {
        device->Clip.push_back(bounds);
    }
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
            RemoveClip();
            Paint();
        }
        return;
    }
    // A context handed in may be a copy that outlives this paint only briefly (a bitmap of the parent's
    // background): the canvas goes back to where it drew before, whatever the paint does.
    auto *device = static_cast<TWindowDevice *>(Device());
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
    FCanvas->PaintWith(DC, [this] { Paint(); });
}
