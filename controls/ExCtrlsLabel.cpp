// The shadowed label: its caption drawn twice, a shadow copy towards one corner and the text on top.
#include "controls/ExCtrls.h"

#include "controls/ExCtrlsButton.h"

// Paints and sizes a label whose text and shadow are treated as one block. Painting and
// auto-sizing both go through DoDrawText, which picks the font and colours and hands over to
// DrawShadowText; with DT_CALCRECT the same path measures instead of painting. Setters ask for a
// repaint, a new size or both, depending on what the property affects. Mouse and focus messages
// arrive in Dispatch, where FMouseInControl and FFocused hold the last known state so that events
// and repaints follow changes only.
Integer DrawShadowText(TCanvas *DC, const QString &Text, TRect &Rect, Cardinal Format, Byte ShadowSize,
                       TColor ShadowColor, TShadowPosition ShadowPos)
{
    TRect shadow = exlabel::ShadowRect(Rect, ShadowPos, ShadowSize);
    const TColor textColor = DC->Font().Color();
    DC->Font().SetColor(ShadowColor);
    const Integer measured = DC->DrawText(Text, shadow, Format);
    // A text height of 13 with a shadow of 1 gives 14; a result of 0 from DrawText is passed on
    // without the shadow added.
    const Integer result = measured > 0 ? measured + ShadowSize : 0;
    // Put back before the front copy is drawn, which also leaves the caller's font colour as it
    // was.
    DC->Font().SetColor(textColor);
    DC->DrawText(Text, Rect, Format);
    // The caller gets the area of both copies: {1, 1, 41, 14} and a shadow at {2, 2, 42, 15} give
    // {1, 1, 42, 15}.
    Rect = RectUnion(Rect, shadow);
    return result;
}

TExCustomLabel::TExCustomLabel(TComponent *AOwner) : TGraphicControl(AOwner)
{
    TControlStyle style = ControlStyle();
    style.Include(csOpaque);
    style.Include(csReplicatable);
    SetControlStyle(style);
    SetBounds(FLeft, FTop, 65, 17);
}

void TExCustomLabel::SetFocusControl(TWinControl *Value)
{
    if (FFocusControl == Value)
        return;
    FFocusControl = Value;
    // Asks to be told when the control is destroyed, so that Notification can clear the pointer.
    if (Value != nullptr)
        Value->FreeNotification(this);
    if (FShowFocus)
        Invalidate();
}

void TExCustomLabel::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    Invalidate();
}

void TExCustomLabel::SetAutoSize(bool Value)
{
    if (FAutoSize == Value)
        return;
    FAutoSize = Value;
    // AdjustBounds does nothing while auto-size is off, so switching it off keeps the present
    // size.
    AdjustBounds();
}

void TExCustomLabel::SetLayout(TTextLayout Value)
{
    if (FLayout == Value)
        return;
    FLayout = Value;
    Invalidate();
}

void TExCustomLabel::SetShadowColor(TColor Value)
{
    if (FShadowColor == Value)
        return;
    FShadowColor = Value;
    Invalidate();
}

void TExCustomLabel::SetShadowSize(Byte Value)
{
    if (FShadowSize == Value)
        return;
    FShadowSize = Value;
    // The shadow is part of the measured extent. The repaint below is still needed for labels that
    // do not size themselves.
    AdjustBounds();
    Invalidate();
}

void TExCustomLabel::SetShadowPos(TShadowPosition Value)
{
    if (FShadowPos == Value)
        return;
    FShadowPos = Value;
    Invalidate();
}

void TExCustomLabel::SetWordWrap(bool Value)
{
    if (FWordWrap == Value)
        return;
    FWordWrap = Value;
    AdjustBounds();
}

void TExCustomLabel::SetShowAccelChar(bool Value)
{
    if (FShowAccelChar == Value)
        return;
    FShowAccelChar = Value;
    Invalidate();
}

void TExCustomLabel::SetShowFocus(bool Value)
{
    if (FShowFocus == Value)
        return;
    FShowFocus = Value;
    Invalidate();
}

void TExCustomLabel::SetTransparent(bool Value)
{
    SetOpaque(!Value);
}

void TExCustomLabel::Notification(TComponent *AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    // Without this, Paint and Dispatch would go on using a pointer to a destroyed control.
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

void TExCustomLabel::DoDrawText(TCanvas *ACanvas, TRect &Rect, Cardinal Flags)
{
    QString text = GetLabelText();
    // An empty caption still measures one line.
    if ((Flags & DT_CALCRECT) != 0 && (text.isEmpty() || (FShowAccelChar && text == QStringLiteral("&"))))
        text += QLatin1Char(' ');
    // With accelerators off, an ampersand is drawn as an ordinary character.
    if (!FShowAccelChar)
        Flags |= DT_NOPREFIX;
    ACanvas->Font().Assign(*Font());
    ACanvas->Font().SetColor(LabelTextColor());
    // Local copies, so the disabled look below leaves the properties untouched.
    TShadowPosition position = FShadowPos;
    Byte size = FShadowSize;
    TColor color = FShadowColor;
    if (!Enabled()) {
        ACanvas->Font().SetColor(clGrayText);
        color = clBtnHighlight;
        // Without a shadow of its own a disabled label looks engraved.
        if (size == 0) {
            position = spRightBottom;
            size = 1;
        }
    }
    DrawShadowText(ACanvas, text, Rect, Flags, size, ColorToRGB(color), position);
}

void TExCustomLabel::Paint()
{
    // A label disabled while the button is held gives up the hold, which would otherwise keep
    // blocking the mouse-leave event.
    if (!Enabled() && !ComponentState().Contains(csDesigning))
        FDragging = false;
    TCanvas *canvas = Canvas();
    const TRect client = ClientRect();
    if (!Transparent()) {
        canvas->Brush().SetStyle(bsSolid);
        canvas->Brush().SetColor(Color());
        canvas->FillRect(client);
    }
    canvas->Brush().SetStyle(bsClear);
    TRect rect{client.Left + FLeftMargin + 1, client.Top + 1, client.Right - FRightMargin - 1, client.Bottom - 1};
    const Cardinal flags = (FWordWrap ? DT_WORDBREAK : 0) | DT_EXPANDTABS | AlignmentFlag(FAlignment);
    // Centred and bottom layouts need the text height first, so the text is measured, shifted and
    // then drawn.
    if (FLayout != tlTop) {
        DoDrawText(canvas, rect, flags | DT_CALCRECT);
        // Measuring shrinks the rectangle to the text's width; the full width is restored so that
        // horizontal alignment still has room to work.
        rect.Left = client.Left + FLeftMargin;
        rect.Right = client.Right - FRightMargin;
        const int shift = exlabel::VerticalShift(FLayout == tlCenter ? exlabel::LayoutCenter : exlabel::LayoutBottom,
                                                 Height(), rect.Bottom);
        rect.Top += shift;
        rect.Bottom += shift;
    }
    DoDrawText(canvas, rect, flags);
    if (FShowFocus && FFocusControl != nullptr && FFocused && !ComponentState().Contains(csDesigning)) {
        // After drawing, rect spans text and shadow, so the focus frame lies one pixel outside
        // both.
        rect = {rect.Left - 1, rect.Top - 1, rect.Right + 1, rect.Bottom + 1};
        canvas->Brush().SetStyle(bsSolid);
        canvas->Brush().SetColor(Color());
        canvas->DrawFocusRect(rect);
    }
}

// Measures the caption within the current width and takes the result as the new size. With no
// margins and no shadow, a text of 40 x 13 measures as {1, 1, 41, 14}; undoing the insets gives a
// label of 42 x 15.
void TExCustomLabel::AdjustBounds()
{
    if (!FAutoSize)
        return;
    const TRect client = ClientRect();
    TRect rect{client.Left + FLeftMargin + 1, client.Top + 1, client.Right - FRightMargin - 1, client.Bottom - 1};
    // Serves only as a canvas to measure on; nothing is painted, so one pixel is enough.
    TBitmap screen(1, 1);
    DoDrawText(screen.Canvas(), rect, (FWordWrap ? DT_WORDBREAK : 0) | DT_EXPANDTABS | DT_CALCRECT);
    rect.Left -= FLeftMargin + 1;
    rect.Top -= 1;
    rect.Right += FRightMargin + 1;
    rect.Bottom += 1;
    // Needs the old Left and Width, so it has to run before SetBounds changes them.
    const Integer left = exlabel::AutoSizeLeft(FAlignment == taRightJustify, Left(), Width(), rect.Right);
    SetBounds(left, Top(), rect.Right, rect.Bottom);
}

// Cases that return have either called the base class themselves or used up the message; those
// that break reach the base call at the end.
void TExCustomLabel::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case CM_TEXTCHANGED:
        TGraphicControl::Dispatch(Message);
        // A new caption of the same size would not change the bounds, so the repaint is requested
        // separately.
        Invalidate();
        AdjustBounds();
        return;
    case CM_FONTCHANGED:
        TGraphicControl::Dispatch(Message);
        AdjustBounds();
        return;
    case CM_FOCUSCHANGED: {
        // LParam carries the control that receives the focus.
        const bool focused =
            FFocusControl != nullptr && reinterpret_cast<TWinControl *>(Message.LParam) == FFocusControl;
        if (focused != FFocused) {
            FFocused = focused;
            if (FShowFocus)
                Invalidate();
        }
        break;
    }
    case CM_DIALOGCHAR:
        // A matching key ends here even if the control cannot take the focus; Result is set only
        // when the focus was really moved.
        if (FFocusControl != nullptr && Enabled() && FShowAccelChar &&
            exbutton::IsAccelerator(QChar(char16_t(Message.WParam)), GetLabelText())) {
            if (FFocusControl->CanFocus()) {
                FFocusControl->SetFocus();
                Message.Result = 1;
            }
            return;
        }
        break;
    case CM_ENABLEDCHANGED:
        TGraphicControl::Dispatch(Message);
        Invalidate();
        // A disabled label counts as outside, so disabling it under the pointer raises the leave
        // event.
        UpdateTracking();
        return;
    case CM_VISIBLECHANGED:
        TGraphicControl::Dispatch(Message);
        if (Visible())
            UpdateTracking();
        return;
    case CM_MOUSEENTER:
        TGraphicControl::Dispatch(Message);
        if (!FMouseInControl && Enabled()) {
            FMouseInControl = true;
            MouseEnter();
        }
        return;
    case CM_MOUSELEAVE:
        TGraphicControl::Dispatch(Message);
        // While the left button is held the leave event is put off; MouseUp catches up through
        // UpdateTracking.
        if (FMouseInControl && Enabled() && !FDragging) {
            FMouseInControl = false;
            MouseLeave();
        }
        return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        TGraphicControl::Dispatch(Message);
        UpdateTracking();
        return;
    default:
        break;
    }
    TGraphicControl::Dispatch(Message);
}

void TExCustomLabel::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && Enabled())
        FDragging = true;
}

void TExCustomLabel::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (FDragging && Button == mbLeft)
        FDragging = false;
    UpdateTracking();
}

void TExCustomLabel::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TExCustomLabel::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// Compares the real pointer position with FMouseInControl and raises the matching event only if
// they differ. Without a Mouse object the pointer counts as outside.
void TExCustomLabel::UpdateTracking()
{
    const bool inside = Enabled() && Mouse != nullptr && FindDragTarget(Mouse->CursorPos(), false) == this;
    if (inside == FMouseInControl)
        return;
    // Stored before the event, so a handler that leads back here finds the new state and does not
    // raise it twice.
    FMouseInControl = inside;
    if (inside)
        MouseEnter();
    else
        MouseLeave();
}
