// Scrolling windows: ranges from the children, the window's scroll bars, and scrolling by moving the children.
#include "platform/controls/ScrollBox.h"

#include <algorithm>

// ---- TControlScrollBar ----

Integer TControlScrollBar::ClientExtent() const
{
    const TRect client = FControl->ClientRect();
    return FBar == SB_HORZ ? client.Width() : client.Height();
}

bool TControlScrollBar::IsScrollBarVisible() const
{
    // A range equal to the client extent shows completely and needs no bar.
    return FRange > ClientExtent();
}

void TControlScrollBar::SetRange(Integer Value)
{
    FRange = std::max(0, Value);
    // The update also pulls back a position that a smaller range no longer allows.
    FControl->UpdateScrollBars();
}

void TControlScrollBar::SetPosition(Integer Value)
{
    // With a range of 500 and a client extent of 200, positions run from 0 to 300.
    Value = std::clamp(Value, 0, MaxPosition());
    if (Value == FPosition)
        return;
    // The children move against the position: going from 40 to 100 gives -60, which moves them 60
    // pixels left or up.
    const Integer delta = FPosition - Value;
    // Stored before the children move, because CalcAutoRange adds the position to their
    // co-ordinates and an alignment during the move may call it.
    FPosition = Value;
    if (FBar == SB_HORZ)
        FControl->ScrollBy(delta, 0);
    else
        FControl->ScrollBy(0, delta);
    if (FControl->HandleAllocated())
        ::SetScrollPos(FControl, FBar, FPosition);
}

void TControlScrollBar::Scroll(Word Code, Integer ThumbPos)
{
    // A page is nine tenths of the client extent, so a strip of the old view stays visible: 200
    // gives 180. The minimum of 1 keeps paging alive in a tiny window.
    const Integer page = std::max(1, ClientExtent() * 9 / 10);
    switch (Code) {
    case SB_LINEUP:
        SetPosition(FPosition - FIncrement);
        break;
    case SB_LINEDOWN:
        SetPosition(FPosition + FIncrement);
        break;
    case SB_PAGEUP:
        SetPosition(FPosition - page);
        break;
    case SB_PAGEDOWN:
        SetPosition(FPosition + page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        SetPosition(ThumbPos);
        break;
    case SB_TOP:
        SetPosition(0);
        break;
    case SB_BOTTOM:
        SetPosition(MaxPosition());
        break;
    default:
        break;
    }
}

// ---- TScrollingWinControl ----

TScrollingWinControl::TScrollingWinControl(TComponent *AOwner) : TWinControl(AOwner)
{
    FControlStyle.Include(csAcceptsControls);
}

void TScrollingWinControl::CreateParams(TCreateParams &Params)
{
    TWinControl::CreateParams(Params);
    Params.Style |= WS_HSCROLL | WS_VSCROLL;
}

void TScrollingWinControl::SetAutoScroll(bool Value)
{
    if (FAutoScroll == Value)
        return;
    FAutoScroll = Value;
    if (!Value) {
        // The positions go back to 0 while the old ranges still stand, which moves the children to
        // their unscrolled places. FAutoScroll is already false, so CalcAutoRange leaves the
        // ranges alone from here on.
        FHorzScrollBar.SetPosition(0);
        FVertScrollBar.SetPosition(0);
        FHorzScrollBar.FRange = 0;
        FVertScrollBar.FRange = 0;
    }
    UpdateScrollBars();
}

void TScrollingWinControl::ScrollBy(Integer DeltaX, Integer DeltaY)
{
    if (DeltaX == 0 && DeltaY == 0)
        return;
    // Alignment waits until every child has moved; otherwise it could run on a half-moved set of
    // children.
    DisableAlign();
    for (Integer i = 0; i < ControlCount(); ++i) {
        TControl *c = Controls(i);
        c->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
    }
    EnableAlign();
    Invalidate();
}

void TScrollingWinControl::CalcAutoRange()
{
    // Without automatic scrolling the ranges given through SetRange stand.
    if (!FAutoScroll)
        return;
    // The children's positions are in the scrolled client area: the range counts from the unscrolled origin.
    Integer right = 0;
    Integer bottom = 0;
    for (Integer i = 0; i < ControlCount(); ++i) {
        const TControl *c = Controls(i);
        if (!c->Visible())
            continue;
        // A child counts only along an axis where its own size matters: a top-aligned one adds
        // height but no width, and an alClient one adds neither. A child at Left -30 with Width
        // 400 and position 30 gives 400, the same as unscrolled.
        if (c->Align() == alNone || c->Align() == alLeft || c->Align() == alRight)
            right = std::max(right, c->Left() + c->Width() + FHorzScrollBar.FPosition);
        if (c->Align() == alNone || c->Align() == alTop || c->Align() == alBottom)
            bottom = std::max(bottom, c->Top() + c->Height() + FVertScrollBar.FPosition);
    }
    FHorzScrollBar.FRange = right;
    FVertScrollBar.FRange = bottom;
}

void TScrollingWinControl::ApplyScrollBar(TControlScrollBar &Bar)
{
    // A client area grown past the scrolled part takes the children back.
    Bar.SetPosition(std::min(Bar.FPosition, Bar.MaxPosition()));
    // Without a window there is no bar to set, but the position above has been limited all the
    // same.
    if (!HandleAllocated())
        return;
    ::SetScrollRange(this, Bar.FBar, 0, Bar.MaxPosition());
    ::SetScrollPos(this, Bar.FBar, Bar.FPosition);
}

void TScrollingWinControl::UpdateScrollBars()
{
    // Showing a bar narrows the client area, which comes back here through the alignment.
    if (FUpdatingScrollBars)
        return;
    FUpdatingScrollBars = true;
    CalcAutoRange();
    ApplyScrollBar(FVertScrollBar);
    ApplyScrollBar(FHorzScrollBar);
    // The horizontal bar may have taken room the vertical one was computed with.
    ApplyScrollBar(FVertScrollBar);
    FUpdatingScrollBars = false;
}

void TScrollingWinControl::AlignControls(TControl *AControl, TRect &Rect)
{
    // The inherited call places the children first, since the ranges are read from their final
    // bounds.
    TWinControl::AlignControls(AControl, Rect);
    UpdateScrollBars();
}

void TScrollingWinControl::ScrollInView(TControl *AControl)
{
    if (AControl == nullptr)
        return;
    // The control's rectangle in this window's client co-ordinates.
    const TPoint topLeft = ScreenToClient(AControl->Parent() != nullptr
                                              ? AControl->Parent()->ClientToScreen({AControl->Left(), AControl->Top()})
                                              : TPoint{AControl->Left(), AControl->Top()});
    const TRect r = Bounds(topLeft.X, topLeft.Y, AControl->Width(), AControl->Height());
    const TRect client = ClientRect();
    // Scrolls one axis by the least that shows the control. A low of -15 scrolls back 15. With
    // extent 100, low 80 and high 130 scroll on by 30. For a control larger than the window, low
    // 20 and high 150 give min(50, 20) = 20, so its start stays in view.
    auto bring = [](TControlScrollBar &bar, Integer low, Integer high, Integer extent) {
        if (low < 0)
            bar.SetPosition(bar.Position() + low);
        else if (high > extent)
            bar.SetPosition(bar.Position() + std::min(high - extent, low));
    };
    bring(FHorzScrollBar, r.Left, r.Right, client.Width());
    bring(FVertScrollBar, r.Top, r.Bottom, client.Height());
}

void TScrollingWinControl::CMFocusChanged(TMessage &Message)
{
    TWinControl::CMFocusChanged(Message);
    auto *control = reinterpret_cast<TWinControl *>(Message.LParam);
    // Only focus that moves to a control inside this window scrolls it; the window itself is left
    // out.
    if (control != nullptr && control != this && ContainsControl(control))
        ScrollInView(control);
}

void TScrollingWinControl::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_HSCROLL:
        // The low word holds the scroll code and the high word the thumb position. A bar without a
        // range is ignored unless automatic scrolling is on.
        if (FAutoScroll || FHorzScrollBar.FRange > 0)
            FHorzScrollBar.Scroll(LOWORD(Message.WParam), HIWORD(Message.WParam));
        return;
    case WM_VSCROLL:
        if (FAutoScroll || FVertScrollBar.FRange > 0)
            FVertScrollBar.Scroll(LOWORD(Message.WParam), HIWORD(Message.WParam));
        return;
    case CM_SHOWINGCHANGED:
        TWinControl::Dispatch(Message);
        // The inherited call has updated the showing state by now; a hidden window is left until
        // it shows.
        if (Showing())
            UpdateScrollBars();
        return;
    default:
        TWinControl::Dispatch(Message);
    }
}

// ---- TScrollBox ----

TScrollBox::TScrollBox(TComponent *AOwner) : TScrollingWinControl(AOwner)
{
    // This replaces the whole set made by the base constructor, so csAcceptsControls has to be
    // named again.
    FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FWidth = 185;
    FHeight = 41;
}

void TScrollBox::SetBorderStyle(TBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    // The border is a creation style, so the window is made anew for CreateParams to apply it.
    RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams &Params)
{
    TScrollingWinControl::CreateParams(Params);
    if (FBorderStyle == bsSingle) {
        if (FCtl3D)
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        else
            Params.Style |= WS_BORDER;
    }
}
