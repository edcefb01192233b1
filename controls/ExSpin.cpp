// The spin button and the spin edit.
#include "controls/ExSpin.h"

#include "controls/ExBitmaps.h"
#include "controls/ExUpDown.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/PressRepeat.h"
#include "platform/controls/Screen.h"
#include "platform/controls/WindowSystem.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Screen.h"
#include "platform/rtl/Rounding.h"

// Implements a button split along its diagonal into an upper and a lower half, and a number edit
// that carries either this button or an up-down control. A press on the button fires a click event
// at once and then from a repeat timer while the half stays pressed. In the edit, button clicks
// and arrow keys end in StepUp or StepDown, and Step writes the new number through SetValue. The
// edit keeps its number only as text: Value parses it each time, and SetValue clamps and formats
// it. The button draws three pictures in advance, and Paint picks one by the pressed half.
void LoadSpinGlyph(TBitmap *Bitmap, TSpinHalf Half)
{
    LoadControlsBitmap(Bitmap, Half == shLower ? QStringLiteral("EXSPINDOWN") : QStringLiteral("EXSPINUP"));
}

// ---- TExSpinButton ----

TExSpinButton::TExSpinButton(TComponent *AOwner)
    : TGraphicControl(AOwner), FUpGlyph(std::make_unique<TBitmap>()), FDownGlyph(std::make_unique<TBitmap>())
{
    // Without csDoubleClicks a quick second click arrives as an ordinary press, so rapid clicking
    // steps each time. csOpaque promises that Paint covers the whole area.
    FControlStyle.Exclude(csSetCaption);
    FControlStyle.Exclude(csDoubleClicks);
    FControlStyle.Include(csOpaque);
    FWidth = 20;
    FHeight = 20;
    LoadSpinGlyph(FUpGlyph.get(), shUpper);
    LoadSpinGlyph(FDownGlyph.get(), shLower);
}

TExSpinButton::~TExSpinButton() = default;

void TExSpinButton::SetUpGlyph(const TBitmap *Value)
{
    // Null brings back the built-in glyph; otherwise the button fills its own bitmap from Value
    // and does not keep the pointer.
    if (Value)
        FUpGlyph->Assign(*Value);
    else
        LoadSpinGlyph(FUpGlyph.get(), shUpper);
    GlyphChanged();
}

void TExSpinButton::SetDownGlyph(const TBitmap *Value)
{
    if (Value)
        FDownGlyph->Assign(*Value);
    else
        LoadSpinGlyph(FDownGlyph.get(), shLower);
    GlyphChanged();
}

void TExSpinButton::GlyphChanged()
{
    // Only marks the pictures; the next Paint redraws them, so setting both glyphs in a row costs
    // one rebuild.
    FImagesStale = true;
    Invalidate();
}

void TExSpinButton::SetFocusControl(TWinControl *Value)
{
    FFocusControl = Value;
    // Asks to be told when the control is freed, so that Notification can clear the pointer. A
    // notice from an earlier focus control does no harm, as Notification compares with the current
    // one.
    if (Value)
        Value->FreeNotification(this);
}

void TExSpinButton::Notification(TComponent *AComponent, TOperation Operation)
{
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl)
        FFocusControl = nullptr;
}

void TExSpinButton::SetPressedHalf(TSpinHalf Value)
{
    // The timer and the mouse moves may set the same half again and again; only a real change
    // repaints.
    if (FPressedHalf == Value)
        return;
    FPressedHalf = Value;
    Invalidate();
}

// Draws one complete picture at the button's present size: face, frame, diagonal, raised edges,
// then the glyphs on top. It relies on LineTo leaving out its end pixel.
void TExSpinButton::DrawImage(TBitmap *Image, TSpinHalf Pressed)
{
    const Integer w = FWidth;
    const Integer h = FHeight;
    Image->SetSize(w, h);
    TCanvas *c = Image->Canvas();
    c->Brush().SetColor(clBtnFace);
    c->Brush().SetStyle(bsSolid);
    c->FillRect({0, 0, w, h});
    c->Pen().SetColor(clWindowFrame);
    c->Pen().SetWidth(1);
    c->Brush().SetStyle(bsClear);
    c->Rectangle(0, 0, w, h);
    c->MoveTo(0, h - 1);
    c->LineTo(w - 1, 0);

    // Each half has its own raised edge; the pressed half swaps light and shadow.
    const TColor upperLight = Pressed == shUpper ? clBtnShadow : clBtnHighlight;
    const TColor upperDark = Pressed == shUpper ? clBtnHighlight : clBtnShadow;
    const TColor lowerLight = Pressed == shLower ? clBtnShadow : clBtnHighlight;
    const TColor lowerDark = Pressed == shLower ? clBtnHighlight : clBtnShadow;
    // Smaller buttons have no room for the edges inside the frame.
    if (w > 4 && h > 4) {
        c->Pen().SetColor(upperLight);
        c->MoveTo(1, h - 3);
        c->LineTo(1, 1);
        c->LineTo(w - 2, 1);
        // Just above and just below the diagonal, which stays in the frame colour.
        c->Pen().SetColor(upperDark);
        // In a button of 20 by 20 the diagonal runs through points whose x and y add up to 19.
        // This line runs from (1, 17) towards (18, 0), where the sum is 18, and the lower one from
        // (2, 18) towards (19, 1), where it is 20.
        c->MoveTo(1, h - 3);
        c->LineTo(w - 2, 0);
        c->Pen().SetColor(lowerLight);
        c->MoveTo(2, h - 2);
        c->LineTo(w - 1, 1);
        c->Pen().SetColor(lowerDark);
        c->MoveTo(w - 2, 2);
        c->LineTo(w - 2, h - 2);
        c->LineTo(1, h - 2);
    }

    FUpGlyph->SetTransparent(true);
    FDownGlyph->SetTransparent(true);
    // The glyph of the pressed half moves one pixel right and down, which makes it look pushed in.
    const Integer upShift = Pressed == shUpper ? 1 : 0;
    const Integer downShift = Pressed == shLower ? 1 : 0;
    // The upper glyph is centred on a quarter of the width and height, the lower one on three
    // quarters, each then moved one pixel towards the middle. In a button 20 wide, a glyph 8 wide
    // lands at 2 in the upper half and at 10 in the lower, or at 3 and 11 when pressed.
    const Integer upX = Integer(Round(Extended(w) / 4 - Extended(FUpGlyph->Width()) / 2)) + 1 + upShift;
    const Integer upY = Integer(Round(Extended(h) / 4 - Extended(FUpGlyph->Height()) / 2)) + 1 + upShift;
    const Integer downX = Integer(Round(Extended(3 * w) / 4 - Extended(FDownGlyph->Width()) / 2)) - 1 + downShift;
    const Integer downY = Integer(Round(Extended(3 * h) / 4 - Extended(FDownGlyph->Height()) / 2)) - 1 + downShift;
    c->Draw(upX, upY, FUpGlyph.get());
    c->Draw(downX, downY, FDownGlyph.get());
}

void TExSpinButton::RebuildImages()
{
    if (!FRestingImage) {
        FRestingImage = std::make_unique<TBitmap>();
        FUpperPressedImage = std::make_unique<TBitmap>();
        FLowerPressedImage = std::make_unique<TBitmap>();
    }
    DrawImage(FRestingImage.get(), shNone);
    DrawImage(FUpperPressedImage.get(), shUpper);
    DrawImage(FLowerPressedImage.get(), shLower);
    FImagesStale = false;
}

void TExSpinButton::Paint()
{
    if (FWidth <= 0 || FHeight <= 0)
        return;
    // The size is compared here, so a resized button rebuilds its pictures at its next painting
    // without being told.
    if (FImagesStale || !FRestingImage || FRestingImage->Width() != FWidth || FRestingImage->Height() != FHeight)
        RebuildImages();
    // A button disabled during a press lets go of it here. This has to come before the picture is
    // chosen, so that the resting one is drawn.
    if (!Enabled() && FTrackingPress && !ComponentState().Contains(csDesigning))
        StopTracking();
    const TBitmap *image = FRestingImage.get();
    if (FPressedHalf == shUpper)
        image = FUpperPressedImage.get();
    else if (FPressedHalf == shLower)
        image = FLowerPressedImage.get();
    Canvas()->Draw(0, 0, image);
}

void TExSpinButton::FireHalf(TSpinHalf Half)
{
    if (Half == shUpper && OnTopClick)
        OnTopClick(this);
    else if (Half == shLower && OnBottomClick)
        OnBottomClick(this);
}

void TExSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled())
        return;
    // Focus moves before the first step, so the step already finds the focus control active.
    if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
        FFocusControl->SetFocus();
    // A press is already under way; a second one must not change the grabbed half.
    if (FPressedHalf != shNone)
        return;
    FGrabbedHalf = SpinHalfAt(X, Y, FWidth, FHeight);
    SetPressedHalf(FGrabbedHalf);
    // Made at the first press and kept for later ones. The first function holds while a half is
    // pressed and the button has the mouse; the second reads the pressed half anew at each call.
    if (!FRepeatTimer)
        FRepeatTimer = std::make_unique<TPressRepeat>([this] { return FPressedHalf != shNone && MouseCapture(); },
                                                      [this] { FireHalf(FPressedHalf); });
    FRepeatTimer->Start();
    // Set before the first step, so that whatever the click handler sets off already finds the
    // press under way.
    FTrackingPress = true;
    try {
        FireHalf(FGrabbedHalf);
    } catch (...) {
        // A press whose step failed must not go on repeating it.
        StopTracking();
        throw;
    }
}

void TExSpinButton::MouseMove(TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FTrackingPress)
        return;
    // Leaving the grabbed half releases it only visibly: FGrabbedHalf is kept, so moving back
    // presses it again. Moving onto the other half does not press that one.
    const bool inside = X >= 0 && Y >= 0 && X <= FWidth && Y <= FHeight;
    if (inside && SpinHalfAt(X, Y, FWidth, FHeight) == FGrabbedHalf)
        SetPressedHalf(FGrabbedHalf);
    else
        SetPressedHalf(shNone);
}

void TExSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (FTrackingPress)
        StopTracking();
}

// Ends a press from a mouse release, a failed step or the painting of a disabled button. Calling
// it with no press under way changes nothing.
void TExSpinButton::StopTracking()
{
    FTrackingPress = false;
    FGrabbedHalf = shNone;
    if (FRepeatTimer)
        FRepeatTimer->Stop();
    SetPressedHalf(shNone);
}

// ---- TExSpinEdit ----

TExSpinEdit::TExSpinEdit(TComponent *AOwner) : TCustomEdit(AOwner)
{
    FControlStyle.Exclude(csSetCaption);
    FText = QStringLiteral("0");
    RecreateButton();
}

TExSpinEdit::~TExSpinEdit()
{
    // Mutes Change for the rest of the teardown, while the button parts are being freed.
    FChanging = true;
    FreeButton();
}

void TExSpinEdit::CreateParams(TCreateParams &Params)
{
    TCustomEdit::CreateParams(Params);
    // Indexed by the alignment's value, so the order here must follow that of TAlignment.
    // WS_CLIPCHILDREN keeps the edit from painting over the button inside it.
    static const Cardinal alignments[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
    Params.Style |= alignments[FAlignment] | WS_CLIPCHILDREN;
}

void TExSpinEdit::CreateWnd()
{
    TCustomEdit::CreateWnd();
    // Comes after the base call because the button is placed by the client area of the new window.
    ResizeButton();
}

// The text stops short of the button, as the class library's formatting rectangle keeps it.
void TExSpinEdit::UpdateWidget()
{
    // Set before the base call, which passes the margin on. A button 15 wide reserves 17 pixels.
    SetRightMargin(ButtonWidth() + 2);
    TCustomEdit::UpdateWidget();
}

void TExSpinEdit::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    // The alignment is a window style read in CreateParams, so it takes effect only with a new
    // window.
    RecreateWnd();
}

void TExSpinEdit::SetDecimal(Byte NewDecimal)
{
    if (FDecimal == NewDecimal)
        return;
    FDecimal = NewDecimal;
    // Writes the number again in the new form. As the text is its only store, digits cut off here
    // do not return when the count is raised later.
    SetValue(Value());
}

void TExSpinEdit::SetValueType(TValueType NewType)
{
    if (FValueType == NewType)
        return;
    // The value is read in the old form and written in the new one.
    const Extended current = Value();
    FValueType = NewType;
    if (NewType == vtInteger) {
        // An integer edit needs a whole step: 1.75 becomes 2, while 0.25 rounds to 0 and is then
        // set to 1, since a step of 0 would never move the value.
        FIncrement = Extended(Round(FIncrement));
        if (FIncrement == 0)
            FIncrement = 1;
    }
    SetValue(current);
}

void TExSpinEdit::SetArrowKeys(bool Value)
{
    FArrowKeys = Value;
    if (FUpDown)
        FUpDown->SetAssociate(Value ? this : nullptr);
    ResizeButton();
}

void TExSpinEdit::SetButtonKind(TSpinButtonKind Value)
{
    if (FButtonKind == Value)
        return;
    FButtonKind = Value;
    // The order matters: the new part must exist before it is placed, and UpdateWidget takes the
    // text margin from its width.
    RecreateButton();
    ResizeButton();
    UpdateWidget();
}

Extended TExSpinEdit::Value() const
{
    return SpinTextValue(Text(), FValueType, FMinValue);
}

void TExSpinEdit::SetValue(Extended NewValue)
{
    // Changes of type, decimals and step, and the correction on leaving, all pass through here, so
    // limits and number format are applied in one place.
    SetText(SpinValueText(ClampSpinValue(NewValue, FMinValue, FMaxValue), FValueType, FDecimal));
}

Integer TExSpinEdit::GetIntValue() const
{
    // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return Integer(Trunc(Value()));
}

bool TExSpinEdit::AcceptsKey(QChar Key) const
{
    return SpinAcceptsKey(Key, Text(), FValueType, FEditorEnabled);
}

void TExSpinEdit::Step(Extended Delta, const TNotifyEvent &After)
{
    // A read-only edit beeps and stops here, so the After event does not fire either.
    if (ReadOnly()) {
        MessageBeep();
        return;
    }
    const QString before = Text();
    // Setting the text may report a change by itself; it is muted here so that a step reports at
    // most one change, below. The flag is also cleared on failure, or later typing would go
    // unreported.
    FChanging = true;
    try {
        SetValue(Value() + Delta);
    } catch (...) {
        FChanging = false;
        throw;
    }
    FChanging = false;
    // A step that leaves the text as it was, for instance at a limit, neither marks the edit as
    // modified nor reports a change. A difference in letter case alone does not count.
    if (Text().compare(before, Qt::CaseInsensitive) != 0) {
        SetModified(true);
        Change();
    }
    // Fires even when the text did not change, after any change has been reported.
    if (After)
        After(this);
}

void TExSpinEdit::StepUp()
{
    Step(FIncrement, OnTopClick);
}

void TExSpinEdit::StepDown()
{
    Step(-FIncrement, OnBottomClick);
}

void TExSpinEdit::Change()
{
    if (!FChanging)
        TCustomEdit::Change();
}

void TExSpinEdit::KeyDown(Word &Key, TShiftState Shift)
{
    if (FArrowKeys && (Key == VK_UP || Key == VK_DOWN)) {
        // The up-down control is the edit's buddy then and takes the arrows itself.
        if (FUpDown)
            FUpDown->BuddyKey(Key);
        else if (Key == VK_UP)
            StepUp();
        else
            StepDown();
        // Clears the key so the base class does not move the caret with it as well.
        Key = 0;
    }
    TCustomEdit::KeyDown(Key, Shift);
}

void TExSpinEdit::KeyPress(QChar &Key)
{
    // A refused key is cleared and skips all the handling below, the base class's included.
    if (!AcceptsKey(Key)) {
        Key = QChar(0);
        MessageBeep();
    }
    if (!Key.isNull()) {
        TCustomEdit::KeyPress(Key);
        // Enter and Escape are handed to the form as dialog keys, so its default and cancel
        // buttons can respond. Key is tested after the base call, which may have changed it. Enter
        // is then cleared, while Escape stays as it is.
        if (Key == QChar(13) || Key == QChar(27)) {
            if (TCustomForm *form = GetParentForm(this))
                form->Perform(CM_DIALOGKEY, Key.unicode(), 0);
            if (Key == QChar(13))
                Key = QChar(0);
        }
    }
}

void TExSpinEdit::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case WM_PASTE:
    case WM_CUT:
        // Paste and cut arrive as messages and not as typed characters, so the filter in KeyPress
        // does not see them and they are stopped here.
        if (!FEditorEnabled || ReadOnly())
            return;
        break;
    case CM_FONTCHANGED:
        // The base class goes first, so the button is fitted to the size the edit has after the
        // font change.
        TCustomEdit::Dispatch(Message);
        ResizeButton();
        return;
    default:
        break;
    }
    TCustomEdit::Dispatch(Message);
}

void TExSpinEdit::CMEnter(TMessage &Message)
{
    // Entering by a mouse press selects nothing, as the click is about to place the caret.
    if (AutoSelect() && !ControlState().Contains(csLButtonDown))
        SelectAll();
    TWinControl::CMEnter(Message);
}

void TExSpinEdit::CMExit(TMessage &Message)
{
    // An out-of-range text is corrected when the user leaves the edit.
    const Extended current = Value();
    // Text within the limits stays just as it was typed; only a value that clamping changes is
    // written back. This comes before the base call, so exit handling there sees the corrected
    // text.
    if (ClampSpinValue(current, FMinValue, FMaxValue) != current)
        SetValue(current);
    TCustomEdit::CMExit(Message);
}

void TExSpinEdit::EnabledChanged()
{
    TCustomEdit::EnabledChanged();
    if (FButton)
        FButton->SetEnabled(Enabled());
    if (FUpDown) {
        FUpDown->SetEnabled(Enabled());
        FUpDown->SetAssociate(FArrowKeys ? this : nullptr);
    }
}

Integer TExSpinEdit::MinHeight() const
{
    // With a font 13 high and borders of 1 pixel this gives 18.
    return FontMetrics().Height + 4 * GetSystemMetrics(SM_CYBORDER) + 1;
}

void TExSpinEdit::Resize()
{
    if (!FResizing && FHeight < MinHeight()) {
        // Setting the height leads back into Resize; the flag sends that inner call to the other
        // branch, which places the button, and prevents endless repetition.
        FResizing = true;
        SetHeight(MinHeight());
        FResizing = false;
    } else {
        ResizeButton();
    }
    TCustomEdit::Resize();
}

Integer TExSpinEdit::ButtonWidth() const
{
    if (FUpDown)
        return FUpDown->Width();
    if (FButtonHolder)
        return FButtonHolder->Width();
    // No button part exists at the moment, as between FreeButton and the making of the new one.
    return 0;
}

void TExSpinEdit::RecreateButton()
{
    if (ComponentState().Contains(csDestroying))
        return;
    FreeButton();
    // Just one kind of part exists at a time, and the other pointers stay null; ButtonWidth,
    // ResizeButton and KeyDown choose their path by that.
    if (FButtonKind == bkStandard) {
        FUpDown = new TExUpDown(this);
        FUpDown->SetVisible(true);
        FUpDown->SetParent(this);
        FUpDown->SetAssociate(FArrowKeys ? this : nullptr);
        FUpDown->OnClick = [this](TObject *, TUDBtnType Button) {
            // Clicking the up-down control brings the focus to the edit before the step, as
            // FocusControl does for the other kind.
            if (TabStop() && CanFocus() && !Focused())
                SetFocus();
            if (Button == btNext)
                StepUp();
            else
                StepDown();
        };
    } else {
        // The spin button is a graphic control without a window of its own, so this windowed
        // holder carries it inside the edit.
        FButtonHolder = new TWinControl(this);
        FButtonHolder->SetVisible(true);
        FButtonHolder->SetParent(this);
        FButton = new TExSpinButton(this);
        FButton->SetVisible(true);
        FButton->SetParent(FButtonHolder);
        FButton->SetFocusControl(this);
        FButton->OnTopClick = [this](TObject *) { StepUp(); };
        FButton->OnBottomClick = [this](TObject *) { StepDown(); };
    }
    ResizeButton();
}

// The button parts are owned by the edit, yet they go before it (while the edit is still whole) and whenever
// the kind of button changes; the arrow button is the holder's child and goes with it.
void TExSpinEdit::FreeButton()
{
    if (FButtonHolder)
        FButtonHolder->Free();
    // Cleared at once, because the other methods take a non-null pointer as a living part.
    FButtonHolder = nullptr;
    FButton = nullptr;
    if (FUpDown)
        FUpDown->Free();
    FUpDown = nullptr;
}

void TExSpinEdit::ResizeButton()
{
    if (FUpDown) {
        // At most 15 pixels wide, however wide the system's scroll bars are. In a client area 100
        // wide it then starts at 85.
        const Integer w = std::min(GetSystemMetrics(SM_CXVSCROLL), 15);
        const TRect client = ClientRect();
        FUpDown->SetBounds(client.Width() - w, 0, w, client.Height());
    } else if (FButtonHolder) {
        // A framed edit's children sit inside its sunken frame: the holder then ends at the client edge.
        if (BorderStyle() == bsSingle)
            FButtonHolder->SetBounds(FWidth - FHeight - 1, -1, FHeight - 3, FHeight - 3);
        else
            FButtonHolder->SetBounds(FWidth - FHeight, 0, FHeight, FHeight);
        FButton->SetBounds(0, 0, FButtonHolder->Width(), FButtonHolder->Height());
    }
}
