// The tool bar and its buttons, painted by the layer as the class library's flat tool bar: a button shows a frame
// only under the mouse, pressed or down.
#include "platform/controls/ComCtrls.h"

#include "platform/graphics/Bitmap.h"

#include <algorithm>

namespace {

// Used for separators and dividers alike, whatever width the button itself has.
constexpr Integer SeparatorWidth = 8;

// A raised or sunken frame one pixel wide around the rectangle.
void FrameButton(TCanvas *Canvas, TRect Rect, bool Sunken)
{
    // The light falls from the upper left: a raised frame is light at the top and left and dark at
    // the bottom and right, and a sunken one has the colours exchanged.
    Canvas->Frame3D(Rect, Sunken ? clBtnShadow : clBtnHighlight, Sunken ? clBtnHighlight : clBtnShadow, 1);
}

} // namespace

// ---- TToolButton ----

TToolButton::TToolButton(TComponent *AOwner) : TGraphicControl(AOwner)
{
    FWidth = 23;
    FHeight = 22;
    FControlStyle.Exclude(csDoubleClicks);
}

TToolBar *TToolButton::ToolBar() const
{
    // Null when the button has no parent or sits on another kind of control. Callers must test for
    // it, and Paint then draws without images and not flat.
    return dynamic_cast<TToolBar *>(FParent);
}

void TToolButton::SetParent(TWinControl *AParent)
{
    // The inherited call comes first because ToolBar() reads the new parent. When the button is
    // taken off its parent there is no bar, and nothing is arranged.
    TGraphicControl::SetParent(AParent);
    if (TToolBar *bar = ToolBar())
        bar->ArrangeButtons();
}

void TToolButton::SetStyle(TToolButtonStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    // A change to or from a separator or divider changes the width the bar gives the button, so
    // the whole row is laid out again.
    if (TToolBar *bar = ToolBar())
        bar->ArrangeButtons();
    Invalidate();
}

void TToolButton::SetImageIndex(Integer Value)
{
    if (FImageIndex == Value)
        return;
    FImageIndex = Value;
    Invalidate();
}

void TToolButton::SetShowCaption(bool Value)
{
    if (FShowCaption == Value)
        return;
    FShowCaption = Value;
    Invalidate();
}

void TToolButton::SetEnabled(bool Value)
{
    if (!Value) {
        // A button disabled under the mouse or during a press would otherwise keep its pressed or
        // hover state and show it again once enabled.
        FPressed = false;
        FMouseInside = false;
    }
    TGraphicControl::SetEnabled(Value);
    Invalidate();
}

// Collects the unbroken run of grouped check buttons around this one. With grouped check buttons A
// and B, a separator and a grouped check button C, the group of A is A and B, and C is alone.
// Controls that are not tool buttons are left out of the row, so they do not split a group. A
// button that is not a grouped check button gets an empty list.
std::vector<TToolButton *> TToolButton::GroupMembers() const
{
    std::vector<TToolButton *> members;
    if (!FParent || !FGrouped || FStyle != tbsCheck)
        return members;
    std::vector<TToolButton *> row;
    for (Integer i = 0; i < FParent->ControlCount(); ++i)
        if (auto *button = dynamic_cast<TToolButton *>(FParent->Controls(i)))
            row.push_back(button);
    const auto self = std::find(row.begin(), row.end(), this);
    const auto inGroup = [](const TToolButton *b) { return b->FGrouped && b->FStyle == tbsCheck; };
    auto first = self;
    while (first != row.begin() && inGroup(*(first - 1)))
        --first;
    auto last = self;
    while (last + 1 != row.end() && inGroup(*(last + 1)))
        ++last;
    members.assign(first, last + 1);
    return members;
}

void TToolButton::SetDown(bool Value)
{
    if (FDown == Value)
        return;
    // Only pressing down affects the others; their flags are written directly, without a call to
    // SetDown or Click. Setting a button up from code is allowed even if none in the group stays
    // down, as the FAllowAllUp rule is kept in Click.
    if (Value)
        for (TToolButton *other : GroupMembers())
            if (other != this && other->FDown) {
                other->FDown = false;
                other->Invalidate();
            }
    FDown = Value;
    Invalidate();
}

void TToolButton::Click()
{
    // The state changes before the inherited Click, so whatever that calls sees the new Down
    // value. A grouped button that is already down stays down unless FAllowAllUp is set, but the
    // click is still passed on.
    if (FStyle == tbsCheck) {
        if (!FDown)
            SetDown(true);
        else if (!FGrouped || FAllowAllUp)
            SetDown(false);
    }
    TGraphicControl::Click();
}

void TToolButton::WndProc(TMessage &Message)
{
    if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
        // Entering a disabled button counts as not being inside, so it gets no hover frame.
        const bool inside = Message.Msg == CM_MOUSEENTER && Enabled();
        if (inside != FMouseInside) {
            FMouseInside = inside;
            Invalidate();
        }
    }
    TGraphicControl::WndProc(Message);
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // Separators and dividers never take the pressed state; they are only gaps in the row.
    if (Button == mbLeft && Enabled() && FStyle != tbsSeparator && FStyle != tbsDivider) {
        FPressed = true;
        Invalidate();
    }
}

void TToolButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    // While the left button is held, the position can lie outside the button, so inside is worked
    // out from the coordinates. At a width of 23, X 22 is inside and X 23 is not. Paint then
    // raises the button when the mouse is dragged off it and sinks it again on return.
    const bool inside = X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
    if (Shift.Contains(ssLeft) && inside != FMouseInside) {
        FMouseInside = inside;
        Invalidate();
    }
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    // The click itself comes from the class library's rule: released over the button that was pressed.
    if (Button == mbLeft && FPressed) {
        // Reset before the inherited handler, so anything called from there no longer finds the
        // button pressed.
        FPressed = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TToolButton::Paint()
{
    TCanvas *c = Canvas();
    const TRect r = ClientRect();
    if (FStyle == tbsSeparator)
        return;
    if (FStyle == tbsDivider) {
        // A dark and a light line side by side look like a groove: at a width of 8 they stand at x
        // 3 and x 4.
        const Integer x = r.Width() / 2 - 1;
        c->Pen().SetWidth(1);
        c->Pen().SetColor(clBtnShadow);
        c->MoveTo(x, r.Top);
        c->LineTo(x, r.Bottom);
        c->Pen().SetColor(clBtnHighlight);
        c->MoveTo(x + 1, r.Top);
        c->LineTo(x + 1, r.Bottom);
        return;
    }
    // A pressed button looks sunken only while the mouse is over it, whereas one that is down
    // looks sunken wherever the mouse is.
    const bool sunken = FDown || (FPressed && FMouseInside);
    TToolBar *bar = ToolBar();
    const bool flat = bar && bar->Flat();
    if (FDown && !FPressed) {
        // A button that stays down shows a lighter face, as the class library's checked buttons do.
        c->Brush().SetColor(clBtnHighlight);
        c->FillRect(r);
    }
    if (sunken)
        FrameButton(c, r, true);
    else if (!flat || (FMouseInside && Enabled()))
        FrameButton(c, r, false);

    // Picture and text move one pixel right and down with the sunken frame. An image 16 wide on a
    // button 23 wide is drawn at x 3, or at x 4 when sunken.
    const Integer shift = sunken ? 1 : 0;
    TImageList *images = bar ? bar->Images() : nullptr;
    const bool hasImage = images && FImageIndex >= 0 && FImageIndex < images->Count();
    // The picture is drawn only when the caption is not asked for. Without an image list, or with
    // an index outside it, the caption is drawn even if FShowCaption is false.
    if (hasImage && !FShowCaption) {
        images->Draw(c, (r.Width() - images->Width()) / 2 + shift, (r.Height() - images->Height()) / 2 + shift,
                     FImageIndex, Enabled());
        return;
    }
    // The canvas gets a copy of the font's settings, so the grey set below for a disabled button
    // does not change the control's own font.
    c->Font().Assign(*Font());
    c->Brush().SetStyle(bsClear);
    if (!Enabled())
        c->Font().SetColor(clGrayText);
    TRect text = OffsetRect(r, shift, shift);
    c->DrawText(Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---- TToolBar ----

TToolBar::TToolBar(TComponent *AOwner) : TCustomControl(AOwner)
{
    FControlStyle.Include(csAcceptsControls);
    FWidth = 150;
    FHeight = 29;
    FColor = clBtnFace;
    SetAlign(alTop);
}

void TToolBar::SetImages(TImageList *Value)
{
    if (FImages == Value)
        return;
    // The bar does not own the list. It asks to be told when the list is destroyed and withdraws
    // that request from the old list before it lets go of it.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages)
        FImages->FreeNotification(this);
    Invalidate();
}

void TToolBar::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // Clears the pointer when the image list goes away, so Paint cannot use a destroyed list.
    if (Operation == opRemove && AComponent == FImages)
        FImages = nullptr;
}

void TToolBar::SetFlat(bool Value)
{
    if (FFlat == Value)
        return;
    FFlat = Value;
    Invalidate();
}

void TToolBar::SetAutoSize(bool Value)
{
    // Switching this off keeps the present height, because ArrangeButtons sets the height only
    // while the flag is on.
    FAutoSize = Value;
    ArrangeButtons();
}

void TToolBar::SetBorderWidth(Integer Value)
{
    FBorderWidth = std::max(0, Value);
    ArrangeButtons();
}

void TToolBar::SetButtonSize(Integer AWidth, Integer AHeight)
{
    FButtonWidth = AWidth;
    FButtonHeight = AHeight;
    ArrangeButtons();
}

void TToolBar::SetIndent(Integer Value)
{
    FIndent = std::max(0, Value);
    ArrangeButtons();
}

void TToolBar::AlignControls(TControl *AControl, TRect &Rect)
{
    // The base class places the aligned children first; the row below handles only those with
    // alNone.
    TCustomControl::AlignControls(AControl, Rect);
    ArrangeButtons();
}

// Lays out the visible children from left to right in the parent's control order. With no border
// or indent, a button of 23, a separator and another button of 23 start at 0, 23 and 31. Controls
// that are not tool buttons keep their own size.
void TToolBar::ArrangeButtons()
{
    // Moving a child or changing the height can lead back here through AlignControls; the flag
    // ends such a nested call at once. During destruction the children are left alone.
    if (FArranging || ComponentState().Contains(csDestroying))
        return;
    FArranging = true;
    // The bar's edge lines take one pixel above and below the row.
    const Integer top = FBorderWidth + 1;
    Integer x = FBorderWidth + FIndent;
    for (Integer i = 0; i < ControlCount(); ++i) {
        TControl *control = Controls(i);
        if (!control->Visible() || control->Align() != alNone)
            continue;
        Integer width = control->Width();
        Integer height = control->Height();
        if (auto *button = dynamic_cast<TToolButton *>(control)) {
            height = FButtonHeight;
            if (button->Style() == tbsSeparator || button->Style() == tbsDivider)
                width = SeparatorWidth;
            else if (!button->ShowCaption())
                width = FButtonWidth;
        }
        control->SetBounds(x, top, width, height);
        x += width;
    }
    // The height is the row, the border on both sides and one pixel above and below: with buttons
    // 22 high and a border of 2 it is 28, and the row starts at y 3.
    if (FAutoSize)
        SetHeight(FButtonHeight + 2 * FBorderWidth + 2);
    FArranging = false;
}

void TToolBar::Paint()
{
    TCanvas *c = Canvas();
    c->Brush().SetColor(Color());
    c->FillRect(ClientRect());
    // An etched line along the top separates the bar from a menu above it.
    c->Pen().SetWidth(1);
    c->Pen().SetColor(clBtnShadow);
    c->MoveTo(0, 0);
    c->LineTo(Width(), 0);
    c->Pen().SetColor(clBtnHighlight);
    c->MoveTo(0, 1);
    c->LineTo(Width(), 1);
}
