// Windowed controls: children, the window (widget) and its handle, alignment, tab order, focus and the key
// protocol.
#include "platform/controls/Controls.h"

#include "platform/controls/ControlBridge.h"
#include "platform/controls/Forms.h"
#include "platform/controls/InputState.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Screen.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/FontEngine.h"
#include "platform/rtl/ErrorTexts.h"

#include <QFrame>
#include <QPalette>
#include <QScrollBar>

#include <QWidget>

#include <algorithm>

// Gives controls that have a window of their own their behaviour, with Qt widgets standing in for
// the windows. UpdateShowing decides when a window is needed and leads through CreateHandle to
// CreateWnd, which sets FWidget, FHandle and the recorded styles together; DestroyWnd clears the
// widget and handle again. A change of size or of scroll bars runs through ClientAreaChanged,
// which aligns the children and then sends WM_SIZE. Messages enter at WndProc, which filters focus
// and hands mouse messages to graphic children, go on to Dispatch for the matching handler, and
// end in DefaultHandler, which gives them to Qt through TControlBridge. Graphic children have no
// widget and are painted by their parent in PaintControls.
TWinControl::TWinControl(TComponent *AOwner) : TControl(AOwner)
{
    // CM_COLORCHANGED keeps the brush in step with FColor later on; this gives it the same start.
    FBrush.SetColor(FColor);
}

TWinControl::~TWinControl()
{
    // The focus may sit on a control deeper inside this one, so the whole chain of parents counts,
    // not just this control.
    if (LayerFocus::Focused() && (LayerFocus::Focused() == this || ContainsControl(LayerFocus::Focused())))
        LayerFocus::Focused() = nullptr;
    if (GetCaptureControl() == this || (GetCaptureControl() && GetCaptureControl()->Parent() == this))
        SetCaptureControl(nullptr);
    // The parent lets go of the window now, while it is still a windowed control (TControl's destructor would
    // take it for a graphic one and leave it in the parent's lists).
    if (FParent)
        FParent->RemoveControl(this);
    // Children go with their parent, as windows go with theirs.
    while (ControlCount() > 0) {
        // Taking the last child spares the lists from shifting. RemoveControl comes before Free so
        // that the child has no parent left when its own destructor runs and does not ask to be
        // removed a second time.
        TControl *child = Controls(ControlCount() - 1);
        RemoveControl(child);
        child->Free();
    }
    // A handle is still here when there was no parent, or when this is a top-level window, which
    // RemoveControl leaves with its handle.
    if (FHandle)
        DestroyHandle();
}

// One index runs over both lists, graphic children first and windowed ones after them. With 2
// graphic and 3 windowed children, index 3 gives FWinControls[1], and index 5 raises EListError.
TControl *TWinControl::Controls(Integer Index) const
{
    size_t n = FControls.size();
    if (Index < 0 || size_t(Index) >= n + FWinControls.size())
        throw EListError(SListIndexError.arg(Index));
    return size_t(Index) < n ? FControls[size_t(Index)] : FWinControls[size_t(Index) - n];
}

void TWinControl::InsertControl(TControl *AControl)
{
    // The parent link is set first because UpdateShowing and CreateHandle below read it to find
    // the parent's showing state and widget.
    AControl->FParent = this;
    if (auto *w = dynamic_cast<TWinControl *>(AControl)) {
        FWinControls.push_back(w);
        FTabList.push_back(w);
        // Two existing windows are simply joined. If only the child has one, it is destroyed, and
        // UpdateShowing makes a new one as soon as the new parent is showing.
        if (FHandle && w->FHandle && w->FWidget && FWidget)
            w->FWidget->setParent(FWidget);
        else if (w->FHandle)
            w->DestroyHandle();
        w->UpdateShowing();
    } else {
        FControls.push_back(AControl);
        AControl->Invalidate();
    }
    // While loading, alignment waits for Loaded, which does it once for all children.
    if (!ComponentState().Contains(csLoading) && AControl->Align() != alNone)
        DoAlignControls(AControl);
}

void TWinControl::RemoveControl(TControl *AControl)
{
    if (auto *w = dynamic_cast<TWinControl *>(AControl)) {
        // The focus is taken away while the control still hangs in the form's tree and still has
        // its window.
        if (TCustomForm *form = GetParentForm(this))
            form->DefocusControl(w, true);
        FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), w), FWinControls.end());
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
        // A child window lives inside this control's widget and cannot stay without it; a
        // top-level window does not depend on it and keeps its handle.
        if (w->FHandle && !w->IsTopLevelWindow())
            w->DestroyHandle();
        w->FShowing = false;
    } else {
        // Invalidated while the parent link still stands, since a graphic control has no window of
        // its own to repaint.
        AControl->Invalidate();
        FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
    }
    AControl->FParent = nullptr;
    // The remaining aligned children move into the room that became free. Passing nullptr means
    // that no child counts as the one being moved.
    if (!ComponentState().Contains(csDestroying) && AControl->Align() != alNone)
        DoAlignControls(nullptr);
}

// A control contains itself by this test, and nullptr is contained by none, since the walk then
// ends on nullptr.
bool TWinControl::ContainsControl(const TControl *Control) const
{
    while (Control && Control != this)
        Control = Control->Parent();
    return Control == this;
}

// Windowed children lie above graphic ones, so they are tried first when allowed, and within each
// list the last one inserted wins. A child must be visible, hold the point in its bounds and also
// agree through CM_HITTEST, which lets it refuse parts of its rectangle.
TControl *TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const
{
    auto hit = [&](TControl *c) {
        if (!c->Visible() || !(c->Enabled() || AllowDisabled) || !PtInRect(c->BoundsRect(), Pos))
            return false;
        // The child is asked in its own co-ordinates: for a child at (10, 20), the point (15, 27)
        // becomes (5, 7).
        TPoint p{Pos.X - c->Left(), Pos.Y - c->Top()};
        return c->Perform(CM_HITTEST, 0, PointToLParam(p)) != 0;
    };
    if (AllowWinControls)
        for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
            if (hit(*it))
                return *it;
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
        if (hit(*it))
            return *it;
    return nullptr;
}

void TWinControl::Broadcast(TMessage &Message)
{
    // The same message object goes to one child after another, and the first child that leaves a
    // non-zero Result ends the round.
    for (Integer i = 0; i < ControlCount(); ++i) {
        Controls(i)->WindowProc(Message);
        if (Message.Result != 0)
            return;
    }
}

void TWinControl::NotifyControls(Cardinal Msg)
{
    TMessage m;
    m.Msg = Msg;
    Broadcast(m);
}

// ---- Window and handle ----

HWND TWinControl::Handle()
{
    // Asking for the handle creates the window, and the parents' windows with it; code that only
    // wants to know whether there is one tests FHandle.
    if (!FHandle)
        CreateHandle();
    return FHandle;
}

// IsTopLevelWindow and FrameWidths also call this on a control without a window, from const
// methods. An override should therefore only fill in Params and leave the control as it is.
void TWinControl::CreateParams(TCreateParams &Params)
{
    Params.Caption = FText;
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (FTabStop)
        Params.Style |= WS_TABSTOP;
    if (!FEnabled)
        Params.Style |= WS_DISABLED;
    Params.Bounds = BoundsRect();
}

QWidget *TWinControl::CreateWidget(QWidget *ParentWidget, const TCreateParams &Params)
{
    Qt::WindowFlags flags;
    // A drop-down must never take the activation: some platforms activate a tool window when it shows, and the
    // edit it belongs to would lose the focus and close it again. Like the hint window it is a tooltip window.
    if (Params.Style & WS_POPUP)
        flags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    // A popup gets no parent widget, as it would otherwise be clipped to the parent and placed in
    // its co-ordinates.
    auto *w = new TControlWidget(this, (Params.Style & WS_POPUP) ? nullptr : ParentWidget, flags);
    if (Params.Style & WS_POPUP)
        w->setAttribute(Qt::WA_ShowWithoutActivating);
    return w;
}

void TWinControl::CreateHandle()
{
    if (FHandle)
        return;
    // The parent's window must exist first, because CreateWnd takes the parent's FWidget as the
    // parent of the new widget.
    if (FParent && !IsTopLevelWindow())
        FParent->HandleNeeded();
    CreateWnd();
}

void TWinControl::CreateWnd()
{
    TCreateParams params;
    CreateParams(params);
    // The styles are recorded before FHandle is set: from then on IsTopLevelWindow and FrameWidths
    // answer from FStyle and FExStyle instead of asking CreateParams, and the geometry calls below
    // rely on both.
    FStyle = params.Style;
    FExStyle = params.ExStyle;
    QWidget *parentWidget = (FParent && !IsTopLevelWindow()) ? FParent->FWidget : nullptr;
    FWidget = CreateWidget(parentWidget, params);
    TControlBridge::Instance().Attach(this, FWidget);
    FHandle = RegisterMessageTarget(this);
    FWidget->setEnabled(!(params.Style & WS_DISABLED));
    ApplyWidgetGeometry();
    UpdateWidget();
    LayoutScrollBars();
    // Children that are already showing get their windows now.
    for (TWinControl *child : FWinControls)
        child->UpdateShowing();
    if (!FControls.empty() || !FWinControls.empty())
        Realign();
}

void TWinControl::DestroyWnd()
{
    // WM_DESTROY is handled while the widget and the handle are still valid, so a handler can
    // still read from the window.
    TMessage m;
    m.Msg = WM_DESTROY;
    WindowProcMessage(m);
    // The children go first: Qt deletes child widgets together with their parent, which would
    // leave the children's FWidget pointing at freed widgets.
    for (TWinControl *child : FWinControls)
        if (child->FHandle)
            child->DestroyHandle();
    if (LayerFocus::Focused() == this)
        LayerFocus::Focused() = nullptr;
    if (GetCaptureControl() == this)
        SetCaptureControl(nullptr);
    // The window's text (what the user typed) outlives the window, as the class library keeps it on recreation.
    FText = GetText();
    // FWidget is cleared before the delete, so whatever runs while the widget is being deleted
    // finds no window to work on.
    QWidget *w = FWidget;
    FWidget = nullptr;
    // The scroll bars are Qt children of the widget and are deleted with it. Without the reset,
    // LayoutScrollBars would use the old ones after the window is recreated.
    FScrollWidgets[SB_HORZ] = FScrollWidgets[SB_VERT] = nullptr;
    TControlBridge::Instance().Detach(w);
    delete w;
    // Timers and the message registration are looked up by the handle, so both go before it is set
    // to 0.
    KillWindowTimers(FHandle);
    UnregisterMessageTarget(FHandle);
    FHandle = 0;
    // With FShowing false, the next UpdateShowing sees a change and shows the new window, which
    // RecreateWnd counts on.
    FShowing = false;
    // A top-level window that goes while it shows (a drop-down freed with its form) leaves the z-order with it.
    auto &tops = TopLevelWindows();
    tops.erase(std::remove(tops.begin(), tops.end(), this), tops.end());
}

void TWinControl::DestroyHandle()
{
    if (!FHandle)
        return;
    // The flag marks the whole teardown, so code reached from DestroyWnd can tell it from ordinary
    // running.
    FControlState.Include(csDestroyingHandle);
    DestroyWnd();
    FControlState.Exclude(csDestroyingHandle);
}

void TWinControl::RecreateWnd()
{
    if (!FHandle)
        return;
    // Focus and visibility are read now, because DestroyHandle clears both.
    bool wasFocused = Focused();
    bool wasShown = FWidget && FWidget->isVisible();
    DestroyHandle();
    UpdateShowing();
    // UpdateShowing makes a window only for a control that is to show. A visible control in a
    // parent that has a handle but is not showing gets its window back here.
    if (!FHandle && FVisible && (FParent ? FParent->FHandle != 0 : true))
        CreateHandle();
    // A shown top-level window comes back shown (child windows follow their showing state by themselves).
    if (wasShown && FWidget && !FWidget->isVisible())
        FWidget->show();
    if (wasFocused && FHandle)
        LayerSetFocus(this);
}

void TWinControl::UpdateWidget()
{
    if (!FWidget)
        return;
    FWidget->update();
}

void TWinControl::ApplyWidgetStyle(TWidgetColorRole ColorRole)
{
    // A TControlWidget is painted by the control itself from its own font and colours. Only other
    // widgets, which Qt draws, need them passed on.
    if (!FWidget || dynamic_cast<TControlWidget *>(FWidget))
        return;
    FWidget->setFont(MakeQFont(FFont.Data()));
    // Starting from the widget's current palette keeps the roles that are not set below.
    QPalette palette = FWidget->palette();
    const QColor text = ColorToQColor(FFont.Color());
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    // A disabled window shows the system's grey text, as the window system draws it; the toolkit's own disabled
    // grey is nearly the button face and left the captions of disabled radio buttons unreadable.
    const QColor grayText = ColorToQColor(clGrayText);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, grayText);
    // Only the active and inactive groups get the control's colour, so a disabled widget keeps the
    // background its palette already had.
    if (ColorRole == wcBase) {
        const QColor background = ColorToQColor(FColor);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::Base, background);
    }
    FWidget->setPalette(palette);
}

void TWinControl::KeepFrameRoom(QFrame *Frame) const
{
    // A plain panel of the frame's width: the room is Qt's, the pixels are painted over by the layer.
    const Integer width = FrameWidths().Left;
    Frame->setFrameStyle(width > 0 ? QFrame::Panel | QFrame::Plain : QFrame::NoFrame);
    Frame->setLineWidth(width);
}

bool TWinControl::IsTopLevelWindow() const
{
    if (FHandle)
        return (FStyle & WS_POPUP) != 0;
    // Before there is a window, the style it would be created with decides; CreateParams only
    // fills in the local params.
    TCreateParams params;
    const_cast<TWinControl *>(this)->CreateParams(params);
    return (params.Style & WS_POPUP) != 0;
}

void TWinControl::ApplyWidgetGeometry()
{
    if (!FWidget)
        return;
    // Qt gets no negative sizes. A child is shifted by its parent's frame: at (8, 8) in a parent
    // with a client edge of 2, its widget lies at (10, 10). A top-level window is placed by its
    // bounds as they are.
    const TRect bounds = Bounds(FLeft, FTop, std::max(0, FWidth), std::max(0, FHeight));
    FWidget->setGeometry(FParent && !IsTopLevelWindow()
                             ? FParent->ClientToWidget(bounds)
                             : QRect(bounds.Left, bounds.Top, bounds.Width(), bounds.Height()));
}

bool TWinControl::Showing() const
{
    return FShowing;
}

void TWinControl::UpdateShowing()
{
    // A child shows only when it is visible and its parent is showing; a top-level window depends
    // on its own visibility alone.
    bool showing = FVisible && (IsTopLevelWindow() || (FParent && FParent->FShowing));
    if (showing && !FHandle)
        CreateHandle();
    // Even without a change here the walk goes on downwards, so that children whose state is out
    // of step catch up. They get no CM_SHOWINGCHANGED unless their own state changes.
    if (FShowing == showing) {
        for (TWinControl *child : FWinControls)
            child->UpdateShowing();
        return;
    }
    // Set before the children are visited, because each of them reads its parent's FShowing. The
    // children come before this widget is shown, so it appears with them in place.
    FShowing = showing;
    for (TWinControl *child : FWinControls)
        child->UpdateShowing();
    // Forms show their windows themselves (activation, position on first show).
    if (FWidget && !dynamic_cast<TCustomForm *>(this)) {
        // A shown popup goes to the front of the top-level z-order, and a hidden one leaves that
        // list below.
        if (showing && IsTopLevelWindow())
            BringTopLevelToFront(this);
        FWidget->setVisible(showing);
        if (!showing && IsTopLevelWindow()) {
            auto &tops = TopLevelWindows();
            tops.erase(std::remove(tops.begin(), tops.end(), this), tops.end());
        }
    }
    Perform(CM_SHOWINGCHANGED);
}

void TWinControl::VisibleChanged()
{
    // The form moves the focus off the control before the window is hidden.
    if (!FVisible && Focused())
        if (TCustomForm *form = GetParentForm(this))
            form->DefocusControl(this, false);
    UpdateShowing();
}

void TWinControl::EnabledChanged()
{
    // The focus and the widget belong to the window thread. A control switched on or off in another thread (a
    // report's handler during a run in its own thread) hands its window side over by message; without a window
    // it has none.
    if (!IsGuiThread()) {
        // The posted message comes back through Dispatch into this same method, this time on the
        // window thread.
        if (FHandle)
            PostMessage(FHandle, CM_ENABLEDCHANGED);
        return;
    }
    // As when hiding, a control being disabled gives up the focus before its window is switched
    // off.
    if (!FEnabled && FParent)
        if (TCustomForm *form = GetParentForm(this))
            form->DefocusControl(this, false);
    if (FHandle)
        EnableWindow(this, FEnabled);
}

// ---- Bounds and alignment ----

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight)
{
    // Unchanged bounds end here. This also stops alignment, which sets bounds again and again,
    // from going round in circles.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    BoundsChanged();
    // While loading, only the widget follows the new bounds; Loaded does the alignment later.
    if (ComponentState().Contains(csLoading))
        return;
    // A mere move leaves the client area alone. After a change of size the children are aligned
    // first, then the parent is asked to align, and Resize comes last, so its handler sees the
    // children in their new places.
    if (resized)
        ClientAreaChanged();
    RequestAlign();
    if (resized)
        Resize();
}

void TWinControl::BoundsChanged()
{
    ApplyWidgetGeometry();
    LayoutScrollBars();
}

TRect TWinControl::GetClientRect() const
{
    // The client area starts at (0, 0) inside the frame. A control of 100 by 60 with a client edge
    // and a visible vertical bar 17 wide has a frame of 2 on the left and 19 on the right, which
    // leaves 79 by 56.
    TRect frame = FrameWidths();
    return Rect(0, 0, FWidth - frame.Left - frame.Right, FHeight - frame.Top - frame.Bottom);
}

TRect TWinControl::FrameWidths() const
{
    // A window keeps the style it was made with; before that, the style it would be made with counts.
    TCreateParams params;
    if (FHandle) {
        params.Style = FStyle;
        params.ExStyle = FExStyle;
    } else {
        const_cast<TWinControl *>(this)->CreateParams(params);
    }
    // An empty rectangle grown by the frame has negative left and top sides, so those are negated:
    // an edge of 3 gives (-3, -3, 3, 3) and widths of 3 on all sides.
    TRect outer;
    AdjustWindowRectEx(outer, params.Style, params.ExStyle);
    TRect frame = Rect(-outer.Left, -outer.Top, outer.Right, outer.Bottom);
    // A bar takes room only when the window has the style for it and it is currently visible;
    // SetScrollRange hides it when the range is empty.
    if ((params.Style & WS_VSCROLL) && FScrollBars[SB_VERT].Visible)
        frame.Right += GetSystemMetrics(SM_CXVSCROLL);
    if ((params.Style & WS_HSCROLL) && FScrollBars[SB_HORZ].Visible)
        frame.Bottom += GetSystemMetrics(SM_CYHSCROLL);
    return frame;
}

void AdjustWindowRectEx(TRect &Rect, Cardinal Style, Cardinal ExStyle)
{
    Integer edge = 0;
    if (ExStyle & WS_EX_CLIENTEDGE)
        edge += 2;
    if (Style & WS_BORDER)
        edge += 1;
    // The parameter hides the function of the same name, hence the global qualifier.
    Rect = ::Rect(Rect.Left - edge, Rect.Top - edge, Rect.Right + edge, Rect.Bottom + edge);
}

// ---- Scroll bars ----

void TWinControl::LayoutScrollBars()
{
    // Without a widget there is nothing to lay out. The state in FScrollBars is kept all the same,
    // and CreateWnd applies it.
    if (!FWidget)
        return;
    const TRect client = GetClientRect();
    for (Integer bar : {SB_HORZ, SB_VERT}) {
        // The style allows the bar and the state shows it; both are needed. A bar no longer wanted
        // is only hidden, and its widget is used again later.
        const bool wanted = (FStyle & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) && FScrollBars[bar].Visible;
        auto *widget = static_cast<QScrollBar *>(FScrollWidgets[bar]);
        if (!wanted) {
            if (widget)
                widget->hide();
            continue;
        }
        if (!widget) {
            // Made the first time it is wanted, as a child of the window's widget, so it is
            // deleted along with that.
            widget = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, FWidget);
            widget->setFocusPolicy(Qt::NoFocus);
            FScrollWidgets[bar] = widget;
            const Cardinal msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
            // The code travels in the low word and the position in the high word, as in the window
            // system's scroll messages. Both bars use the same codes; the message tells which bar
            // it is.
            auto send = [this, msg](Word code, Integer pos) {
                GuardedCall([&] { Perform(msg, MAKEWPARAM(code, Word(pos)), 0); });
            };
            // The window moves the thumb itself (SetScrollPos); Qt's own move is taken back after each action,
            // except while the thumb is dragged.
            QObject::connect(widget, &QScrollBar::actionTriggered, [this, bar, widget, send](int action) {
                Word code = SB_ENDSCROLL;
                switch (action) {
                case QAbstractSlider::SliderSingleStepAdd:
                    code = SB_LINEDOWN;
                    break;
                case QAbstractSlider::SliderSingleStepSub:
                    code = SB_LINEUP;
                    break;
                case QAbstractSlider::SliderPageStepAdd:
                    code = SB_PAGEDOWN;
                    break;
                case QAbstractSlider::SliderPageStepSub:
                    code = SB_PAGEUP;
                    break;
                case QAbstractSlider::SliderToMinimum:
                    code = SB_TOP;
                    break;
                case QAbstractSlider::SliderToMaximum:
                    code = SB_BOTTOM;
                    break;
                case QAbstractSlider::SliderMove:
                    // While the thumb is dragged, its position is only reported and Qt keeps it
                    // where the mouse is. The end of scrolling follows from sliderReleased.
                    send(SB_THUMBTRACK, widget->sliderPosition());
                    return;
                default:
                    return;
                }
                // Qt has already moved the slider position but not yet taken it over as the value.
                // It is put back before the message goes out, because afterwards it would undo a
                // SetScrollPos made by the handler.
                widget->setSliderPosition(FScrollBars[bar].Pos);
                send(code, 0);
                send(SB_ENDSCROLL, 0);
            });
            QObject::connect(widget, &QScrollBar::sliderReleased, [this, bar, widget, send] {
                // The released position is read before the thumb goes back. With Pos at 10 and a
                // drag to 40, the thumb returns to 10 and the message carries 40; it stays at 40
                // only if the handler calls SetScrollPos.
                Integer pos = widget->sliderPosition();
                widget->setSliderPosition(FScrollBars[bar].Pos);
                send(SB_THUMBPOSITION, pos);
                send(SB_ENDSCROLL, 0);
            });
        }
        // Changes made by the program must not signal as if the user had scrolled.
        const QSignalBlocker block(widget);
        // The range comes before the position, since Qt limits the position to the range in force.
        widget->setRange(FScrollBars[bar].Min, FScrollBars[bar].Max);
        widget->setSliderPosition(FScrollBars[bar].Pos);
        // The bars lie just outside the client area. In a control 100 wide with an edge of 2 and a
        // bar of 17, the client area ends at 79, so the bar starts at 81 in the widget and ends at
        // 98, before the right edge.
        if (bar == SB_VERT)
            widget->setGeometry(
                ClientToWidget(Bounds(client.Right, 0, GetSystemMetrics(SM_CXVSCROLL), client.Height())));
        else
            widget->setGeometry(
                ClientToWidget(Bounds(0, client.Bottom, client.Width(), GetSystemMetrics(SM_CYHSCROLL))));
        widget->show();
    }
}

void TWinControl::ScrollBarsChanged()
{
    // A bar that appears or goes changes the client area, so the children, WM_SIZE and the
    // painting follow the layout of the bars.
    LayoutScrollBars();
    ClientAreaChanged();
    Invalidate();
}

void TWinControl::ClientAreaChanged()
{
    // The children are aligned even without a window; WM_SIZE needs one and comes after, so its
    // handler finds them already aligned.
    Realign();
    if (FHandle) {
        TMessage m;
        m.Msg = WM_SIZE;
        m.LParam = MAKELPARAM(Word(ClientWidth()), Word(ClientHeight()));
        WindowProcMessage(m);
    }
}

void SetScrollRange(TWinControl *Control, Integer Bar, Integer Min, Integer Max)
{
    if (Bar != SB_HORZ && Bar != SB_VERT)
        return;
    auto &state = Control->FScrollBars[Bar];
    const bool wasVisible = state.Visible;
    state.Min = Min;
    state.Max = Max;
    // std::clamp requires its upper limit not to be below the lower one, hence the max. With Min
    // 0, Max -1 and Pos 5 the position becomes 0, and the bar is hidden.
    state.Pos = std::clamp(state.Pos, Min, std::max(Min, Max));
    // An empty range hides the bar, as the window system does.
    state.Visible = Max > Min;
    // Only a change of visibility alters the client area; otherwise it is enough to update the bar
    // itself.
    if (state.Visible != wasVisible)
        Control->ScrollBarsChanged();
    else
        Control->LayoutScrollBars();
}

void SetScrollPos(TWinControl *Control, Integer Bar, Integer Pos)
{
    if (Bar != SB_HORZ && Bar != SB_VERT)
        return;
    auto &state = Control->FScrollBars[Bar];
    // The position is limited to the range and the thumb moved without any scroll message, so a
    // scroll handler can call this without setting itself off again.
    state.Pos = std::clamp(Pos, state.Min, std::max(state.Min, state.Max));
    Control->LayoutScrollBars();
}

Integer GetScrollPos(const TWinControl *Control, Integer Bar)
{
    return Bar == SB_HORZ || Bar == SB_VERT ? Control->FScrollBars[Bar].Pos : 0;
}

void ShowScrollBar(TWinControl *Control, Integer Bar, bool Show)
{
    bool changed = false;
    for (Integer b : {SB_HORZ, SB_VERT})
        if (Bar == b || Bar == SB_BOTH) {
            // The old state is compared before it is overwritten. With SB_BOTH, a change in either
            // bar leads to a single ScrollBarsChanged for the two.
            changed = changed || Control->FScrollBars[b].Visible != Show;
            Control->FScrollBars[b].Visible = Show;
        }
    if (changed)
        Control->ScrollBarsChanged();
}

// Both directions of conversion below use this offset, so they stay each other's inverse. With a
// client edge, client point (0, 0) is widget point (2, 2) and comes back as (0, 0).
TPoint TWinControl::WidgetClientOffset() const
{
    return FrameWidths().TopLeft();
}

QPoint TWinControl::ClientToWidget(const TPoint &Point) const
{
    const TPoint offset = WidgetClientOffset();
    return {Point.X + offset.X, Point.Y + offset.Y};
}

QRect TWinControl::ClientToWidget(const TRect &Rect) const
{
    return {ClientToWidget(Rect.TopLeft()), QSize(Rect.Width(), Rect.Height())};
}

TPoint TWinControl::WidgetToClient(const QPoint &Point) const
{
    const TPoint offset = WidgetClientOffset();
    return {Point.x() - offset.X, Point.y() - offset.Y};
}

TRect TWinControl::WidgetToClient(const QRect &Rect) const
{
    const TPoint topLeft = WidgetToClient(Rect.topLeft());
    // Built from width and height, because the right and bottom of a QRect lie one less than its
    // position plus its size.
    return Bounds(topLeft.X, topLeft.Y, Rect.width(), Rect.height());
}

void TWinControl::InvalidateClientRect(const TRect &Rect)
{
    if (!FWidget || IsRectEmpty(Rect))
        return;
    FPaintPending = true;
    // Qt queues this and joins it with other pending updates; RepaintClientRect paints before it
    // returns.
    FWidget->update(ClientToWidget(Rect));
}

void TWinControl::RepaintClientRect(const TRect &Rect)
{
    if (!FWidget || IsRectEmpty(Rect))
        return;
    FPaintPending = true;
    FWidget->repaint(ClientToWidget(Rect));
}

TPoint TWinControl::ClientOrigin() const
{
    // Adds up the positions and frames of all parents up to the top-level window. A panel at (10,
    // 10) with an edge of 2, in a frameless window at (100, 50), has its origin at (112, 62).
    TRect frame = FrameWidths();
    if (!FParent || IsTopLevelWindow())
        return {FLeft + frame.Left, FTop + frame.Top};
    TPoint p = FParent->ClientOrigin();
    return {p.X + FLeft + frame.Left, p.Y + FTop + frame.Top};
}

void TWinControl::DisableAlign()
{
    // The calls nest: each DisableAlign needs its own EnableAlign, and only the last one catches
    // up on an alignment asked for meanwhile.
    ++FAlignLevel;
}

void TWinControl::EnableAlign()
{
    if (--FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded))
        Realign();
}

void TWinControl::Realign()
{
    DoAlignControls(nullptr);
}

void TWinControl::DoAlignControls(TControl *AControl)
{
    if (ComponentState().Contains(csDestroying) || ComponentState().Contains(csLoading))
        return;
    if (FAlignLevel != 0) {
        // Any number of requests made while alignment is off shrink to this one flag, and so to
        // one pass over all children.
        FControlState.Include(csAlignmentNeeded);
        return;
    }
    // Setting the children's bounds below can ask this control to align again. With the level
    // raised, such a request only sets the flag, which is cleared before EnableAlign, so the pass
    // does not start itself anew.
    DisableAlign();
    TRect r = GetClientRect();
    AlignControls(AControl, r);
    FControlState.Exclude(csAlignmentNeeded);
    EnableAlign();
}

void TWinControl::AlignControls(TControl *AControl, TRect &Rect)
{
    AdjustClientRect(Rect);
    std::vector<TControl *> controls;
    std::vector<TAlignItem> items;
    int moving = -1;
    for (Integer i = 0; i < ControlCount(); ++i) {
        TControl *c = Controls(i);
        if (c->Align() == alNone)
            continue;
        // The index counts aligned children only. With children alNone, alTop and alClient, the
        // third one has index 1. It stays -1 when no single child set off the alignment.
        if (c == AControl)
            moving = int(items.size());
        controls.push_back(c);
        items.push_back({c->Align(), c->Visible(), c->BoundsRect()});
    }
    if (items.empty())
        return;
    Rect = AlignItems(items, Rect, moving);
    // The two vectors run in parallel, so items[i] holds the new bounds of controls[i]. Hidden
    // children keep the bounds they had.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Visible && items[i].Align != alNone)
            controls[i]->SetBoundsRect(items[i].Bounds);
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    // Makes up for the alignment that was skipped for as long as csLoading was set.
    Realign();
}

// ---- Tab order and focus ----

Integer TWinControl::TabOrder() const
{
    if (!FParent)
        return -1;
    auto &list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : Integer(it - list.begin());
}

void TWinControl::SetTabOrder(Integer Value)
{
    if (!FParent)
        return;
    auto &list = FParent->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    // Taken out first, so Value is a place in the list without this control. In A, B, C, giving A
    // the order 5 leaves B, C, limits the value to 2 and results in B, C, A.
    list.erase(it);
    Value = std::clamp<Integer>(Value, 0, Integer(list.size()));
    list.insert(list.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value)
{
    if (FTabStop == Value)
        return;
    FTabStop = Value;
    Perform(CM_TABSTOPCHANGED);
}

bool TWinControl::CanFocus() const
{
    TCustomForm *form = GetParentForm(this);
    if (!form)
        return false;
    // A hidden or disabled parent anywhere on the way rules out the focus. The form itself is not
    // tested, so a control can be chosen before its form shows.
    for (const TControl *c = this; c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

bool TWinControl::Focused() const
{
    return FHandle != 0 && LayerFocus::Focused() == this;
}

void TWinControl::SetFocus()
{
    // The form keeps track of its focused control and so has to make the change; without a form
    // the focus is set directly.
    if (TCustomForm *form = GetParentForm(this))
        form->FocusControl(this);
    else
        LayerSetFocus(this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl *> &List) const
{
    // Each control comes directly before its own children: with A holding X, followed by B, the
    // list is A, X, B.
    for (TWinControl *c : FTabList) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

TWinControl *TWinControl::FindNextControl(TWinControl *CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const
{
    std::vector<TWinControl *> list;
    GetTabOrderList(list);
    if (list.empty())
        return nullptr;
    int count = int(list.size());
    auto found = std::find(list.begin(), list.end(), CurControl);
    // An unknown CurControl starts one step before the first candidate. With 3 controls, going
    // forward starts at 2 and tries 0, 1, 2; going backward starts at 0 and tries 2, 1, 0.
    int start = found == list.end() ? (GoForward ? count - 1 : 0) : int(found - list.begin());
    int i = start;
    do {
        if (GoForward) {
            if (++i == count)
                i = 0;
        } else {
            if (i == 0)
                i = count;
            --i;
        }
        TWinControl *c = list[size_t(i)];
        // The starting control is tested last, so it is returned itself when no other control
        // qualifies.
        if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl *CurControl, bool GoForward, bool CheckTabStop)
{
    // When tab stops do not count, the search keeps to direct children instead; otherwise it
    // covers every level.
    if (TWinControl *next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop))
        next->SetFocus();
}

// ---- Painting ----

void TWinControl::Invalidate()
{
    // Another thread (a report run changing its printables' texts) leaves the repainting to the window thread.
    if (!IsGuiThread()) {
        // Dispatch answers this message by calling Invalidate again, then on the window thread.
        if (FHandle)
            PostMessage(FHandle, CM_INVALIDATE);
        return;
    }
    if (FWidget) {
        FPaintPending = true;
        FWidget->update();
    }
}

void TWinControl::Update()
{
    // Paints at once instead of waiting for Qt's next round; a hidden widget has nothing to paint.
    if (FWidget && FWidget->isVisible())
        FWidget->repaint();
}

void TWinControl::Repaint()
{
    Invalidate();
    Update();
}

void TWinControl::PaintWindow(TCanvas *DC)
{
    TMessage m;
    m.Msg = WM_PAINT;
    // The canvas travels in WParam, where PaintHandler looks for it as well.
    m.WParam = WPARAM(DC);
    DefaultHandler(m);
}

void TWinControl::PaintHandler(TMessage &Message)
{
    auto *dc = reinterpret_cast<TCanvas *>(Message.WParam);
    // A message without a canvas uses the one of the paint in progress, if the bridge has one for
    // this control.
    if (!dc)
        dc = TControlBridge::Instance().PaintCanvas(this);
    if (!dc) {
        // Painting asked for outside a paint of the window: the window paints when Qt asks it.
        Invalidate();
        return;
    }
    Integer saved = dc->SaveDC();
    bool anyLeft = true;
    // The areas of opaque graphic children are cut out so that the window does not paint beneath
    // what they cover anyway. If nothing is left of the clip, PaintWindow is skipped.
    for (TControl *c : FControls)
        if (c->Visible() && c->ControlStyle().Contains(csOpaque))
            dc->ExcludeClipRect(c->BoundsRect());
    if (dc->HasClip() && dc->State().ClipRects.empty())
        anyLeft = false;
    if (anyLeft)
        PaintWindow(dc);
    // The cut-out areas must be open again before the children paint, or the opaque ones would be
    // clipped away.
    dc->RestoreDC(saved);
    PaintControls(dc, nullptr);
}

void TWinControl::PaintControls(TCanvas *DC, TControl *First)
{
    auto it = First ? std::find(FControls.begin(), FControls.end(), First) : FControls.begin();
    // The walk goes over a copy, so a paint handler that adds or removes children does not upset
    // the iteration. A First that is not in the list paints nothing.
    std::vector<TControl *> controls(it, FControls.end());
    for (TControl *c : controls) {
        if (!c->Visible())
            continue;
        TRect clip = DC->ClipRect();
        TRect b = c->BoundsRect();
        // Children wholly outside the clip are skipped; one that only touches its edge counts as
        // outside.
        if (b.Right <= clip.Left || b.Left >= clip.Right || b.Bottom <= clip.Top || b.Top >= clip.Bottom)
            continue;
        // Each control paints in its own co-ordinates and no further than its bounds, whatever context it gets.
        const Integer saved = DC->SaveDC();
        const TPoint origin = DC->WindowOrg();
        // Moves the child's (0, 0) to its place: with the origin at (0, 0) and a child at (30,
        // 40), the origin becomes (-30, -40). The clip that follows is given in the child's
        // co-ordinates, so it has to come after this.
        DC->SetWindowOrg(origin.X - b.Left, origin.Y - b.Top);
        DC->IntersectClipRect(Rect(0, 0, b.Width(), b.Height()));
        c->Perform(WM_PAINT, WPARAM(DC));
        DC->RestoreDC(saved);
    }
}

void TWinControl::PaintTo(TCanvas *Canvas, Integer X, Integer Y)
{
    // The picture is taken from the widget, so a control that has none yet gets its window first.
    if (!FWidget)
        HandleNeeded();
    QImage image = FWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    TBitmap bitmap;
    bitmap.LoadFromImage(image);
    Canvas->Draw(X, Y, &bitmap);
}

void TWinControl::WMEraseBkgnd(TMessage &Message)
{
    auto *dc = reinterpret_cast<TCanvas *>(Message.WParam);
    if (dc) {
        dc->Brush().SetColor(FColor);
        dc->Brush().SetStyle(bsSolid);
        dc->FillRect(GetClientRect());
    }
    // Non-zero reports the background as done, also when there was no canvas to fill.
    Message.Result = 1;
}

void TWinControl::PaintNonClient(TCanvas *DC)
{
    // In window co-ordinates, as the window system frames a window: a single border outermost, the sunken
    // client edge inside it, and the square between two scroll bars, which belongs to neither.
    TRect r = Rect(0, 0, FWidth, FHeight);
    DC->Brush().SetStyle(bsSolid);
    if (FStyle & WS_BORDER) {
        DC->Brush().SetColor(clWindowFrame);
        DC->FrameRect(r);
        // Drawn in by the border just painted, so the client edge starts inside it.
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    if (FExStyle & WS_EX_CLIENTEDGE) {
        DC->Frame3D(r, clBtnShadow, clBtnHighlight, 1);
        DC->Frame3D(r, cl3DDkShadow, cl3DLight, 1);
    }
    // After the frames, r begins where the client area begins, so adding the client's right and
    // bottom gives the corner where the two bars meet.
    if ((FStyle & WS_HSCROLL) && (FStyle & WS_VSCROLL) && FScrollBars[SB_HORZ].Visible &&
        FScrollBars[SB_VERT].Visible) {
        const TRect client = GetClientRect();
        DC->Brush().SetColor(clBtnFace);
        DC->FillRect(Bounds(r.Left + client.Right, r.Top + client.Bottom, GetSystemMetrics(SM_CXVSCROLL),
                            GetSystemMetrics(SM_CYHSCROLL)));
    }
}

// ---- Messages ----

void TWinControl::WndProc(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_SETFOCUS: {
        // The form may refuse the focus; the message then ends here and the control never handles
        // it.
        TCustomForm *form = GetParentForm(this);
        if (form && !form->SetFocusedControl(this))
            return;
        break;
    }
    case WM_KILLFOCUS:
        // While csFocusing is set, a loss of focus is part of a change still under way and is not
        // handled as a real one.
        if (FControlState.Contains(csFocusing))
            return;
        break;
    case WM_CANCELMODE:
        // The window holds the capture on behalf of a graphic child, so the child is told too. The
        // window then handles the message itself as well.
        if (GetCapture() == FHandle && FHandle && GetCaptureControl() != this && GetCaptureControl() &&
            GetCaptureControl()->Parent() == this)
            GetCaptureControl()->Perform(WM_CANCELMODE);
        break;
    default:
        if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST) {
            // Graphic children get the mouse messages that fall on them, or all while one holds the capture.
            TControl *target = nullptr;
            // With the capture held, the position no longer matters: the message goes to the
            // graphic child holding it, or to this control when it holds the capture itself.
            if (GetCapture() == FHandle && FHandle) {
                TControl *c = GetCaptureControl();
                if (c && c != this && c->Parent() == this)
                    target = c;
            } else {
                // Disabled graphic children are passed over, so a click on one reaches this
                // control.
                target = ControlAtPos(LParamToPoint(Message.LParam), false);
            }
            if (target) {
                TPoint p = LParamToPoint(Message.LParam);
                // The child gets the point relative to its own corner, and its result is returned
                // as this window's; the window's own mouse handling is skipped.
                p.X -= target->Left();
                p.Y -= target->Top();
                Message.Result = target->Perform(Message.Msg, Message.WParam, PointToLParam(p));
                return;
            }
        }
    }
    TControl::WndProc(Message);
}

void TWinControl::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_PAINT:
        // A plain window without graphic children leaves its painting to the default handling. The
        // others need PaintHandler, which clips around the children and paints them.
        if (!FControlState.Contains(csCustomPaint) && FControls.empty() && !dynamic_cast<TCustomControl *>(this) &&
            !IsTopLevelWindow())
            DefaultHandler(Message);
        else
            PaintHandler(Message);
        break;
    case WM_ERASEBKGND:
        WMEraseBkgnd(Message);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        DefaultHandler(Message);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!DoKeyDown(Message))
            DefaultHandler(Message);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (!DoKeyUp(Message))
            DefaultHandler(Message);
        break;
    case WM_CHAR:
        if (!DoKeyPress(Message))
            DefaultHandler(Message);
        break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
        CNKeyDown(Message);
        break;
    case CN_CHAR:
        CNChar(Message);
        break;
    case CN_SYSCHAR:
        // Alt with the space bar is not offered to the form as a dialog character; by convention
        // it opens the system menu.
        if (Message.WParam != VK_SPACE)
            if (TCustomForm *form = GetParentForm(this))
                Message.Result = form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam);
        break;
    case CM_ENTER:
        CMEnter(Message);
        break;
    case CM_EXIT:
        CMExit(Message);
        break;
    case CM_DIALOGKEY:
        CMDialogKey(Message);
        break;
    case CM_DIALOGCHAR:
        CMDialogChar(Message);
        break;
    case CM_CHILDKEY:
        CMChildKey(Message);
        break;
    case CM_FOCUSCHANGED:
        CMFocusChanged(Message);
        break;
    case CM_VISIBLECHANGED:
        TControl::Dispatch(Message);
        VisibleChanged();
        break;
    case CM_ENABLEDCHANGED:
        TControl::Dispatch(Message);
        EnabledChanged();
        break;
    case CM_INVALIDATE:
        Invalidate();
        break;
    case CM_COLORCHANGED:
        // The brush is brought up to date before the children hear of the change, as they may take
        // over this control's colour.
        FBrush.SetColor(FColor);
        TControl::Dispatch(Message);
        NotifyControls(CM_PARENTCOLORCHANGED);
        if (FWidget)
            UpdateWidget();
        break;
    case CM_FONTCHANGED:
        TControl::Dispatch(Message);
        NotifyControls(CM_PARENTFONTCHANGED);
        if (FWidget)
            UpdateWidget();
        break;
    case CM_TEXTCHANGED:
        TControl::Dispatch(Message);
        if (FWidget)
            UpdateWidget();
        break;
    case CM_SHOWHINTCHANGED:
        NotifyControls(CM_PARENTSHOWHINTCHANGED);
        break;
    case WM_GETDLGCODE:
        // Asks for no special keys, so CNKeyDown and CNChar offer them to the form. A control that
        // needs Tab, the arrows or characters for itself answers with the matching DLGC flags.
        Message.Result = 0;
        break;
    default:
        TControl::Dispatch(Message);
    }
}

void TWinControl::DefaultHandler(TMessage &Message)
{
    // A message performed in another thread never came from Qt: the bridge, which translates Qt's events on the
    // window thread, has nothing to take back.
    if (!IsGuiThread()) {
        TControl::DefaultHandler(Message);
        return;
    }
    auto &bridge = TControlBridge::Instance();
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
        // A key that PassToQt does not take, such as one the program performed itself, is sent to
        // the widget as a key of its own.
        if (!bridge.PassToQt(this, Message))
            bridge.SendKeyToQt(this, Message);
        break;
    case WM_SYSCHAR:
        // Alt with a character that no control took goes to the window's menu.
        if (TCustomForm *form = GetParentForm(this))
            Message.Result = form->Perform(WM_SYSCOMMAND, SC_KEYMENU, LPARAM(Message.WParam));
        break;
    case WM_NCPAINT:
        // The frame is painted only when the message brings a canvas.
        if (auto *dc = reinterpret_cast<TCanvas *>(Message.WParam))
            PaintNonClient(dc);
        break;
    default:
        bridge.PassToQt(this, Message);
        TControl::DefaultHandler(Message);
    }
}

bool TWinControl::DoKeyDown(TMessage &Message)
{
    TCustomForm *form = GetParentForm(this);
    // A form with KeyPreview sees the key first and can use it up. The test against this keeps a
    // form from previewing its own keys through itself.
    if (form && form != this && form->KeyPreview() && form->DoKeyDown(Message))
        return true;
    if (!FControlStyle.Contains(csNoStdEvents)) {
        // The handler gets the key by reference. Setting it to 0 uses the key up and stops
        // DefaultHandler; any other value goes back into the message, so the default handling sees
        // the changed key.
        Word key = Word(Message.WParam);
        KeyDown(key, KeyDataToShiftState(Message.LParam));
        Message.WParam = key;
        if (key == 0)
            return true;
    }
    return false;
}

bool TWinControl::DoKeyUp(TMessage &Message)
{
    // Follows the same order as DoKeyDown: form preview, own handler, then the default handling
    // unless the key was set to 0.
    TCustomForm *form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyUp(Message))
        return true;
    if (!FControlStyle.Contains(csNoStdEvents)) {
        Word key = Word(Message.WParam);
        KeyUp(key, KeyDataToShiftState(Message.LParam));
        Message.WParam = key;
        if (key == 0)
            return true;
    }
    return false;
}

bool TWinControl::DoKeyPress(TMessage &Message)
{
    TCustomForm *form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->DoKeyPress(Message))
        return true;
    if (!FControlStyle.Contains(csNoStdEvents)) {
        // Here the key is a character. A handler that turns 'a' into 'A' has 'A' written back to
        // the message, and a null character uses it up.
        QChar key(char16_t(Message.WParam));
        KeyPress(key);
        Message.WParam = key.unicode();
        if (key.isNull())
            return true;
    }
    return false;
}

void TWinControl::KeyDown(Word &Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word &Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(QChar &Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TWinControl::CMChildKey(TMessage &Message)
{
    // Climbs from parent to parent until one takes the key by overriding this. At the top Result
    // stays as it was, which CNKeyDown reads as not taken when it is 0.
    if (FParent)
        Message.Result = FParent->Perform(CM_CHILDKEY, Message.WParam, Message.LParam);
}

namespace {

bool IsMenuKey(TWinControl *control, TMessage &Message)
{
    Word key = Word(Message.WParam);
    TShiftState shift = KeyDataToShiftState(Message.LParam);
    // The nearest pop-up menu is asked first, then those of the parents, then the form's menu and
    // last the main form's, so the innermost match wins.
    for (TControl *c = control; c; c = c->Parent())
        if (c->PopupMenu() && c->PopupMenu()->IsShortCut(key, shift))
            return true;
    TCustomForm *form = GetParentForm(control);
    if (form && form->Menu() && form->Menu()->IsShortCut(key, shift))
        return true;
    // The main form is left out when it is the control's own form, whose menu was asked just
    // above.
    if (Application && Application->MainForm() && Application->MainForm() != form && Application->MainForm()->Menu() &&
        Application->MainForm()->Menu()->IsShortCut(key, shift))
        return true;
    return false;
}

} // namespace

void TWinControl::CNKeyDown(TMessage &Message)
{
    // Set up front so that each early return reports the key as taken. Only a key that nobody
    // wanted gets to the end, where 0 lets it go on as an ordinary key press.
    Message.Result = 1;
    if (IsMenuKey(this, Message))
        return;
    if (Perform(CM_CHILDKEY, Message.WParam, LPARAM(this)) != 0)
        return;
    // A mask of 0 marks a key with no dialog meaning; it is never offered to the form as a dialog
    // key.
    LRESULT mask = 0;
    switch (Message.WParam) {
    case VK_TAB:
        mask = DLGC_WANTTAB;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        mask = DLGC_WANTARROWS;
        break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL:
        mask = DLGC_WANTALLKEYS;
        break;
    }
    // The control comes first: it can claim the key through CM_WANTSPECIALKEY or its dialog code.
    // For Tab, a control answering DLGC_WANTTAB keeps it, while one answering 0 to both leaves it
    // to the form's CM_DIALOGKEY.
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.WParam) == 0 && (Perform(WM_GETDLGCODE) & mask) == 0) {
        TCustomForm *form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0)
            return;
    }
    Message.Result = 0;
}

void TWinControl::CNChar(TMessage &Message)
{
    Message.Result = 1;
    // A control that wants characters keeps them; otherwise the form may use them as dialog
    // characters, and Result tells which happened, as in CNKeyDown.
    if ((Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0) {
        TCustomForm *form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0)
            return;
    }
    Message.Result = 0;
}
