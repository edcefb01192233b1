// The up-down control.
#include "platform/controls/UpDown.h"

#include "platform/controls/PressRepeat.h"

TCustomUpDown::TCustomUpDown(TComponent *AOwner) : TCustomControl(AOwner)
{
    FControlStyle.Exclude(csSetCaption);
    FControlStyle.Exclude(csDoubleClicks);
    FWidth = 15;
    FHeight = 21;
}

TCustomUpDown::~TCustomUpDown() = default;

void TCustomUpDown::SetPosition(SmallInt Value)
{
    FPosition = Value;
}

void TCustomUpDown::SetOrientation(TUDOrientation Value)
{
    if (FOrientation == Value)
        return;
    FOrientation = Value;
    Invalidate();
}

void TCustomUpDown::SetAssociate(TWinControl *Value)
{
    // The request to the former associate is withdrawn first, so it no longer keeps this control
    // on its list. A null value simply ends the association.
    if (FAssociate)
        FAssociate->RemoveFreeNotification(this);
    FAssociate = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TCustomUpDown::Notification(TComponent *AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    // The associate can be destroyed first; without this the pointer would be left dangling.
    if (Operation == opRemove && AComponent == FAssociate)
        FAssociate = nullptr;
}

// Lets a key act as a press on one of the arrows and returns true if it was used. A vertical
// control takes only Up and Down, a horizontal one only Left and Right, and a disabled one takes
// none.
bool TCustomUpDown::BuddyKey(Word Key)
{
    const Word next = FOrientation == udVertical ? VK_UP : VK_RIGHT;
    const Word prior = FOrientation == udVertical ? VK_DOWN : VK_LEFT;
    if (!Enabled() || (Key != next && Key != prior))
        return false;
    Press(Key == next ? btNext : btPrev);
    return true;
}

void TCustomUpDown::Press(TUDBtnType Button)
{
    // Calculated as Integer, so the sum can pass the SmallInt range before the limits are applied.
    // In 0..100 at 98 with a step of 5, the result 103 becomes 0 with FWrap and 100 without it;
    // wrapping goes to the other end and does not carry the rest over.
    Integer position = FPosition + (Button == btNext ? FIncrement : -FIncrement);
    if (position > FMax)
        position = FWrap ? FMin : FMax;
    else if (position < FMin)
        position = FWrap ? FMax : FMin;
    // Stored before the event, so OnClick reads the new position. The event also comes when the
    // position stayed at its limit.
    FPosition = SmallInt(position);
    PositionChanged(Button);
}

void TCustomUpDown::PositionChanged(TUDBtnType Button)
{
    Click(Button);
}

void TCustomUpDown::Click(TUDBtnType Button)
{
    if (OnClick)
        OnClick(this, Button);
}

void TCustomUpDown::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled())
        return;
    const TRect client = ClientRect();
    // Up and right count as next. At a height of 21 the half is 10, so Y 0 to 9 is next and Y 10
    // to 20 is previous.
    const bool first = FOrientation == udVertical ? Y < client.Height() / 2 : X >= client.Width() / 2;
    FPressed = true;
    FPressedButton = first ? btNext : btPrev;
    Invalidate();
    // Created at the first press and then reused. The first function tells whether the press still
    // holds, which ends with the button's release or the loss of the mouse capture; the second
    // makes one more step.
    if (!FRepeatTimer)
        FRepeatTimer = std::make_unique<TPressRepeat>([this] { return FPressed && MouseCapture(); },
                                                      [this] { Press(FPressedButton); });
    FRepeatTimer->Start();
    try {
        Press(FPressedButton);
    } catch (...) {
        // If a handler throws during the first step, the press is ended here. Otherwise the timer
        // would go on stepping and the arrow would stay drawn as pressed.
        FPressed = false;
        FRepeatTimer->Stop();
        Invalidate();
        throw;
    }
}

void TCustomUpDown::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (FRepeatTimer)
        FRepeatTimer->Stop();
    if (FPressed) {
        FPressed = false;
        Invalidate();
    }
}

void TCustomUpDown::Paint()
{
    TCanvas *c = Canvas();
    const TRect client = ClientRect();
    const bool vertical = FOrientation == udVertical;
    const Integer half = vertical ? client.Height() / 2 : client.Width() / 2;
    // The second part starts where the first one ends and runs to the edge, so an odd size leaves
    // no gap: a height of 21 is split into 10 and 11.
    const TRect parts[2] = {
        vertical ? Rect(0, 0, client.Width(), half) : Rect(half, 0, client.Width(), client.Height()),
        vertical ? Rect(0, half, client.Width(), client.Height()) : Rect(0, 0, half, client.Height())};
    for (int i = 0; i < 2; ++i) {
        const TUDBtnType button = i == 0 ? btNext : btPrev;
        TRect r = parts[i];
        c->Brush().SetColor(clBtnFace);
        c->Brush().SetStyle(bsSolid);
        c->FillRect(r);
        const bool down = Pressed(button);
        c->Frame3D(r, down ? clBtnShadow : clBtnHighlight, down ? clWindowFrame : clBtnShadow, 1);
        // A small filled triangle pointing away from the other arrow.
        const TColor arrow = Enabled() ? clBtnText : clGrayText;
        c->Pen().SetColor(arrow);
        c->Brush().SetColor(arrow);
        // A pressed arrow is drawn one pixel further right and down, matching its sunken frame.
        const Integer cx = (r.Left + r.Right) / 2 + (down ? 1 : 0);
        const Integer cy = (r.Top + r.Bottom) / 2 + (down ? 1 : 0);
        if (vertical) {
            // The sign of d turns the triangle round. With the centre at 7, 5, the next button has
            // d = -1 and the points 5, 6 and 9, 6 and 7, 4, so the tip is at the top.
            const Integer d = button == btNext ? -1 : 1;
            c->Polygon({{cx - 2, cy - d}, {cx + 2, cy - d}, {cx, cy + d}});
        } else {
            const Integer d = button == btNext ? 1 : -1;
            c->Polygon({{cx - d, cy - 2}, {cx - d, cy + 2}, {cx + d, cy}});
        }
    }
}
