// The combo edit and its popup protocol.
#include "controls/ToolEdit.h"

#include "controls/ExBitmaps.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Screen.h"

#include <algorithm>
#include <memory>

// ---- Glyphs ----

namespace {

std::unique_ptr<TBitmap> &SharedGlyph(int Index)
{
    static std::unique_ptr<TBitmap> glyphs[3];
    return glyphs[Index];
}

// Loads the bitmap at the first call and hands out the same one afterwards. The cache owns it, so
// callers must not delete it. Name matters only at that first call, so each index must go with one
// name; the indexes run from 0 to 2.
TBitmap *LoadSharedGlyph(int Index, const QString &Name)
{
    std::unique_ptr<TBitmap> &glyph = SharedGlyph(Index);
    if (!glyph) {
        glyph = std::make_unique<TBitmap>();
        LoadControlsBitmap(glyph.get(), Name);
    }
    return glyph.get();
}

// The smaller of the system font's and the control font's character height, as the edit measures its text.
Integer MinCharHeight(const TControl *Control)
{
    TCanvas canvas;
    canvas.SetFont(TFont());
    const Integer system = canvas.TextMetrics().Height;
    return std::min(system, Control->FontMetrics().Height);
}

} // namespace

TBitmap *DateEditGlyph()
{
    return LoadSharedGlyph(0, QStringLiteral("DEDITBMP"));
}

TBitmap *FileEditGlyph()
{
    return LoadSharedGlyph(1, QStringLiteral("FEDITBMP"));
}

TBitmap *ComboArrowGlyph()
{
    return LoadSharedGlyph(2, QStringLiteral("OBM_COMBO"));
}

// ---- Drop-down windows ----

void PopupCreateParams(TCreateParams &Params)
{
    // WS_CHILD has to go because it excludes WS_POPUP. As a top-level window the popup can reach
    // beyond the form that holds the edit.
    Params.Style = (Params.Style & ~Cardinal(WS_CHILD)) | WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
}

// Origin is in screen co-ordinates. The window is moved before it is shown, so it does not appear
// at its old place first.
void ShowPopupWindow(TWinControl *Popup, TPoint Origin)
{
    Popup->SetBounds(Origin.X, Origin.Y, Popup->Width(), Popup->Height());
    Popup->SetVisible(true);
}

void HidePopupWindow(TWinControl *Popup)
{
    Popup->SetVisible(false);
}

// Update paints at once instead of waiting for the next paint message. Without a window handle
// there is nothing to repaint.
void RepaintPopupEditor(TWinControl *Editor)
{
    if (!Editor || !Editor->HandleAllocated())
        return;
    Editor->Invalidate();
    Editor->Update();
}

// Chooses the screen that shares the largest area with the control or, if none shares any, the one
// nearest to the control's centre. On a tie the earlier screen stays.
TRect ScreenWorkAreaOf(const TControl *Control)
{
    const std::vector<TRect> screens =
        Screen ? Screen->MonitorRects()
               : std::vector<TRect>{Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))};
    const TPoint origin = Control->Parent() ? Control->Parent()->ClientToScreen({Control->Left(), Control->Top()})
                                            : TPoint{Control->Left(), Control->Top()};
    const TRect bounds = Bounds(origin.X, origin.Y, Control->Width(), Control->Height());
    auto overlap = [&](const TRect &s) -> Int64 {
        const TRect shared = RectIntersection(s, bounds);
        // The area is computed in 64 bits, since the product of two pixel lengths need not fit
        // into 32.
        return IsRectEmpty(shared) ? 0 : Int64(shared.Width()) * shared.Height();
    };
    // The squared distance is enough for comparing. Right and Bottom lie just outside the screen,
    // hence the + 1: a centre at x = 2000 is 81 away from a screen that ends at 1920, and one
    // inside has distance 0.
    auto distance = [&](const TRect &s) -> Int64 {
        const Integer cx = (bounds.Left + bounds.Right) / 2;
        const Integer cy = (bounds.Top + bounds.Bottom) / 2;
        const Int64 dx = cx < s.Left ? s.Left - cx : cx >= s.Right ? cx - s.Right + 1 : 0;
        const Int64 dy = cy < s.Top ? s.Top - cy : cy >= s.Bottom ? cy - s.Bottom + 1 : 0;
        return dx * dx + dy * dy;
    };
    const TRect *best = &screens.front();
    for (const TRect &s : screens)
        if (overlap(s) > overlap(*best) || (overlap(*best) == 0 && overlap(s) == 0 && distance(s) < distance(*best)))
            best = &s;
    return *best;
}

// Finds the popup's corner in screen co-ordinates, below the editor if there is room and otherwise
// above it. An editor at y = 1000, 21 high, on a screen ending at 1080 gets a popup 200 high at
// 800, since 1021 + 200 goes past the bottom.
TPoint PopupOrigin(TPoint EditorOrigin, TSize EditorSize, TSize Size, TPopupAlign Align, const TRect &Screen)
{
    TPoint p = EditorOrigin;
    Integer y = p.Y + EditorSize.cy;
    if (y + Size.cy > Screen.Bottom)
        y = p.Y - Size.cy;
    // Opened above, it still keeps to the screen's top.
    y = std::max(y, Screen.Top);
    // How much wider the popup is than the editor; moving left by this much makes the right edges
    // meet. A popup of 200 under an editor of 121 moves by 79.
    const Integer shift = Size.cx - EditorSize.cx;
    if (Align == epaRight) {
        // Right alignment is given up again if it would push the popup over the screen's left
        // edge.
        p.X -= shift;
        if (p.X < Screen.Left)
            p.X += shift;
    } else if (p.X + Size.cx > Screen.Right) {
        p.X -= shift;
    }
    // Neither alignment may have fitted, so the popup is finally pushed back from the edge it
    // crosses.
    if (p.X < Screen.Left)
        p.X = Screen.Left;
    else if (p.X + Size.cx > Screen.Right)
        p.X = Screen.Right - Size.cx;
    return {p.X, y};
}

// ---- TPopupWindow ----

TPopupWindow::TPopupWindow(TComponent *AOwner) : TCustomControl(AOwner), FEditor(dynamic_cast<TWinControl *>(AOwner))
{
    FControlStyle = FControlStyle + TControlStyle{csAcceptsControls, csNoDesignVisible, csReplicatable};
    SetCtl3D(false);
    SetParentCtl3D(false);
    FVisible = false;
    // The editor is the parent although the window is no child window. FEditor is null when the
    // owner is no window control.
    SetParent(FEditor);
}

void TPopupWindow::CreateParams(TCreateParams &Params)
{
    TCustomControl::CreateParams(Params);
    PopupCreateParams(Params);
}

void TPopupWindow::Dispatch(TMessage &Message)
{
    // A click into the popup must not activate it: the edit would lose the focus, and its
    // WM_KILLFOCUS handling would close the popup before the click was done.
    if (Message.Msg == WM_MOUSEACTIVATE) {
        Message.Result = MA_NOACTIVATE;
        return;
    }
    TCustomControl::Dispatch(Message);
}

// Only passes the answer on; nothing is hidden here.
void TPopupWindow::CloseUp(bool Accept)
{
    if (OnClose)
        OnClose(this, Accept);
}

void TPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    // Releasing the button inside the window accepts the choice, outside it cancels.
    if (Button == mbLeft)
        CloseUp(PtInRect(ClientRect(), {X, Y}));
}

// ---- TEditButton ----

TEditButton::TEditButton(TComponent *AOwner) : TExSpeedButton(AOwner)
{
    FControlStyle.Include(csReplicatable);
    SetParentShowHint(true);
}

TCustomComboEdit *TEditButton::Edit() const
{
    return dynamic_cast<TCustomComboEdit *>(Owner());
}

// Adds a dark and a light line at the left edge to set the button off from the text. A pressed
// button is left without them.
void TEditButton::Paint()
{
    TExSpeedButton::Paint();
    if (State() == bsDown)
        return;
    TCanvas *c = Canvas();
    c->Pen().SetColor(clBtnFace);
    c->MoveTo(0, 0);
    c->LineTo(0, Height() - 1);
    c->Pen().SetColor(clBtnHighlight);
    c->MoveTo(1, 1);
    c->LineTo(1, Height() - 2);
}

void TEditButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y)
{
    if (Button == mbLeft)
        if (TCustomComboEdit *edit = Edit()) {
            // A press while the popup is open closes it. The click that follows at the release
            // must then be swallowed, or it would open the popup again.
            FSkipClick = edit->PopupOpen();
            if (FSkipClick)
                edit->ClosePopup(edit->FPopup, true);
            else if (edit->TabStop() && edit->CanFocus() && GetFocus() != edit->Handle())
                edit->SetFocus();
        }
    TExSpeedButton::MouseDown(Button, Shift, X, Y);
}

void TEditButton::Click()
{
    if (FSkipClick) {
        FSkipClick = false;
        return;
    }
    TExSpeedButton::Click();
}

// ---- TCustomComboEdit ----

TCustomComboEdit::TCustomComboEdit(TComponent *AOwner) : TCustomMaskEdit(AOwner)
{
    FControlStyle.Include(csCaptureMouse);
    FHeight = 21;
    // The button sits in a small window of its own inside the edit. Together with WS_CLIPCHILDREN
    // in CreateParams this keeps the edit from painting over it.
    FButtonHolder = new TWinControl(this);
    FButtonHolder->SetBounds(0, 0, 21, 17);
    FButtonHolder->SetParentColor(false);
    FButtonHolder->SetColor(clBtnFace);
    FButtonHolder->SetVisible(true);
    FButtonHolder->SetParent(this);
    FButton = new TEditButton(this);
    FButton->SetBounds(0, 0, FButtonHolder->Width(), FButtonHolder->Height());
    FButton->SetVisible(true);
    FButton->SetParent(FButtonHolder);
    FButton->OnClick = [this](TObject *) { HandleButtonClick(); };
    UpdateButtonBounds();
}

TCustomComboEdit::~TCustomComboEdit()
{
    // The handler captures this edit, so it is detached before the edit's members go and a late
    // click cannot reach them.
    if (FButton)
        FButton->OnClick = nullptr;
}

void TCustomComboEdit::Loaded()
{
    TCustomMaskEdit::Loaded();
    UpdateButtonBounds();
}

void TCustomComboEdit::Resize()
{
    TCustomMaskEdit::Resize();
    // May change the height, so the button is placed afterwards, with the final size.
    EnforceMinHeight();
    UpdateButtonBounds();
}

void TCustomComboEdit::CreateParams(TCreateParams &Params)
{
    TCustomMaskEdit::CreateParams(Params);
    // Indexed by FAlignment, so the order must match the TAlignment values.
    static const Cardinal alignments[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
    // Multi-line, so that the window wants Enter and Escape itself: the popup must see them before the form.
    Params.Style |= Cardinal(ES_MULTILINE) | Cardinal(WS_CLIPCHILDREN) | alignments[FAlignment];
}

void TCustomComboEdit::UpdateWidget()
{
    TCustomMaskEdit::UpdateWidget();
    SetEditRect();
}

// Keeps the text 2 pixels clear of the button: a client width of 117 with a button of 21 leaves a
// text area 94 wide. It has to be repeated whenever the font, the size or the window changes.
void TCustomComboEdit::SetEditRect()
{
    SetFormatRect(Rect(0, 0, ClientWidth() - FButtonHolder->Width() - 2, ClientHeight() + 1));
}

void TCustomComboEdit::UpdateButtonBounds()
{
    const Integer width = FButton->Width();
    TRect r;
    // Positions count from the client area. A 3D border takes 2 pixels on each side off it, so an
    // edit 121 wide with a button of 21 puts the button at 96, flush with the client edge at 117.
    // The flat border lies inside the client area, so there the button is moved in by 2 on top and
    // right.
    if (BorderStyle() == bsSingle && Ctl3D())
        r = Bounds(FWidth - width - 4, 0, width, FHeight - 4);
    else if (BorderStyle() == bsSingle)
        r = Bounds(FWidth - width - 2, 2, width, FHeight - 4);
    else
        r = Bounds(FWidth - width, 0, width, FHeight);
    FButtonHolder->SetBoundsRect(r);
    FButton->SetBounds(0, 0, width, FButtonHolder->Height());
    SetEditRect();
}

void TCustomComboEdit::EnforceMinHeight()
{
    // During loading the stored height and font may not both have arrived yet.
    if (ComponentState().Contains(csLoading))
        return;
    // A character height of 13 and a border of 1 give a minimum of 18.
    const Integer minimum = MinCharHeight(this) + 4 * GetSystemMetrics(SM_CYBORDER) + 1;
    if (FHeight < minimum)
        SetHeight(minimum);
}

bool TCustomComboEdit::OwnsControl(const TControl *Control) const
{
    if (!Control)
        return false;
    if (Control == this || Control == FButton || Control == FButtonHolder || Control == FPopup)
        return true;
    // Controls nested in the popup at whatever depth count as its own. Without a popup the loop
    // finds nothing, since c is not null inside it.
    for (const TControl *c = Control->Parent(); c; c = c->Parent())
        if (c == FPopup)
            return true;
    return false;
}

void TCustomComboEdit::Dispatch(TMessage &Message)
{
    switch (Message.Msg) {
    case CM_CTL3DCHANGED:
        // The base class takes in the new border first; the button's place depends on it.
        TCustomMaskEdit::Dispatch(Message);
        UpdateButtonBounds();
        return;
    case CM_FONTCHANGED:
        TCustomMaskEdit::Dispatch(Message);
        if (HandleAllocated())
            SetEditRect();
        return;
    case CM_ENABLEDCHANGED:
        TCustomMaskEdit::Dispatch(Message);
        FButton->SetEnabled(Enabled());
        return;
    case WM_SETFOCUS:
        FHasFocus = true;
        TCustomMaskEdit::Dispatch(Message);
        SetCaretWidth(Font()->Style().Contains(fsBold) ? 2 : 1);
        SetCaretVisible(true);
        return;
    case WM_KILLFOCUS:
        TCustomMaskEdit::Dispatch(Message);
        FHasFocus = false;
        // Leaving the edit discards the popup's choice.
        ClosePopup(FPopup, false);
        return;
    case CM_CANCELMODE:
        TCustomMaskEdit::Dispatch(Message);
        // LParam names the control that caused the cancelling. The edit's own parts and the
        // popup's controls must not close the popup they are used in.
        if (!OwnsControl(reinterpret_cast<const TControl *>(Message.LParam)))
            ClosePopup(FPopup, false);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A click into the text cancels an open popup first. If the edit cannot get the focus, the
        // click is dropped and the popup stays.
        if (PopupOpen()) {
            if (CanFocus())
                SetFocus();
            if (!Focused())
                return;
            ClosePopup(FPopup, false);
        }
        TCustomMaskEdit::Dispatch(Message);
        return;
    case WM_PASTE:
    case WM_CUT:
        // Pasting and cutting would change the text past the keyboard, so both are ignored where
        // typing is not allowed.
        if (FDirectInput && !GetReadOnly())
            TCustomMaskEdit::Dispatch(Message);
        return;
    default:
        TCustomMaskEdit::Dispatch(Message);
    }
}

void TCustomComboEdit::CMEnter(TMessage &Message)
{
    // When the edit is entered by a mouse press, the selection is left to that click.
    if (AutoSelect() && FDirectInput && !FControlState.Contains(csLButtonDown))
        SelectAll();
    TCustomMaskEdit::CMEnter(Message);
}

void TCustomComboEdit::KeyDown(Word &Key, TShiftState Shift)
{
    TCustomMaskEdit::KeyDown(Key, Shift);
    // The inherited handler may have used up the key and set it to 0. Without a button the
    // shortcut does nothing, and a key that did work is cleared so that it goes no further.
    if (Key != 0 && FClickKey == ShortCut(Key, Shift) && ButtonWidth() > 0) {
        HandleButtonClick();
        Key = 0;
    }
}

void TCustomComboEdit::KeyPress(QChar &Key)
{
    const bool enter = Key == QChar(13);
    if (enter || Key == QChar(27)) {
        // With the popup open, Enter accepts and Escape cancels, and the key is cleared so that
        // the form's default or cancel button does not react as well.
        if (PopupOpen()) {
            ClosePopup(FPopup, enter);
            Key = QChar(0);
            return;
        }
        // The window is multi-line and keeps Enter and Escape for itself: the default and cancel buttons of
        // the form get them here.
        if (TCustomForm *form = GetParentForm(this))
            form->Perform(CM_DIALOGKEY, enter ? VK_RETURN : VK_ESCAPE, 0);
        // The inherited handler still sees Enter, but the key is cleared afterwards so that the
        // multi-line window inserts no line break.
        if (enter) {
            TCustomMaskEdit::KeyPress(Key);
            Key = QChar(0);
            return;
        }
    }
    TCustomMaskEdit::KeyPress(Key);
}

void TCustomComboEdit::Change()
{
    // While the popup is open, typing goes to EditTextChanged and not to the ordinary change
    // notice.
    if (FPopupOpen)
        EditTextChanged();
    else
        InheritedChange();
}

void TCustomComboEdit::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value)
        return;
    FAlignment = Value;
    // The alignment is a window style that CreateParams sets, so it takes effect only in a new
    // window.
    RecreateWnd();
    Invalidate();
}

Integer TCustomComboEdit::ButtonWidth() const
{
    return FButton->Width();
}

// A width of 0 or 1 hides the button. Outside creation and loading, a width that would fill the
// whole client area is not taken over.
void TCustomComboEdit::SetButtonWidth(Integer Value)
{
    if (ButtonWidth() == Value)
        return;
    FButtonHolder->SetVisible(Value > 1);
    // The client area is not settled yet, so only the widths are stored; Loaded places the button
    // later.
    if (FControlState.Contains(csCreating) || ComponentState().Contains(csLoading)) {
        FButtonHolder->SetWidth(Value);
        FButton->SetWidth(Value);
    } else if (Value < ClientWidth()) {
        FButton->SetWidth(Value);
        UpdateButtonBounds();
    }
    // A width set explicitly ends the fixed width of the drop-down arrow. SetGlyphKind sets the
    // flag again after its own call.
    FButton->SetControlStyle(FButton->ControlStyle() - TControlStyle{csFixedWidth});
    // The dots of the ellipsis are spread by the button's width and must be drawn anew.
    RecreateGlyph();
}

QString TCustomComboEdit::ButtonHint() const
{
    return FButton->Hint();
}

void TCustomComboEdit::SetButtonHint(const QString &Value)
{
    FButton->SetHint(Value);
}

TBitmap *TCustomComboEdit::Glyph() const
{
    return FButton->Glyph();
}

void TCustomComboEdit::SetGlyph(const TBitmap *Value)
{
    FButton->SetGlyph(Value);
    // Marks the bitmap as the caller's own, so that RecreateGlyph leaves it alone.
    FGlyphKind = gkCustom;
}

Integer TCustomComboEdit::NumGlyphs() const
{
    return FButton->NumGlyphs();
}

// Only a custom glyph takes the given number; the built-in kinds bring their own count.
void TCustomComboEdit::SetNumGlyphs(Integer Value)
{
    if (FGlyphKind == gkDropDown || FGlyphKind == gkEllipsis)
        FButton->SetNumGlyphs(1);
    else if (FGlyphKind == gkDefault)
        FButton->SetNumGlyphs(FDefaultNumGlyphs);
    else
        FButton->SetNumGlyphs(Value);
}

Integer TCustomComboEdit::NaturalButtonWidth() const
{
    // The bitmap holds NumGlyphs pictures side by side: 32 pixels with 2 of them make 16 + 6 = 22.
    // The inner max keeps the divisor from being 0.
    if (FGlyphKind == gkDefault && !FButton->Glyph()->Empty())
        return std::max(FButton->Glyph()->Width() / std::max(1, FButton->NumGlyphs()) + 6, 21);
    if (FGlyphKind == gkDropDown)
        return GetSystemMetrics(SM_CXVSCROLL);
    return 21;
}

void TCustomComboEdit::SetGlyphKind(TGlyphKind Value)
{
    if (FGlyphKind == Value)
        return;
    FGlyphKind = Value;
    RecreateGlyph();
    if (Value == gkDefault && !FButton->Glyph()->Empty()) {
        // The button may grow for the default glyph but is not made narrower than it is.
        SetButtonWidth(std::max(FButton->Glyph()->Width() / std::max(1, FButton->NumGlyphs()) + 6, ButtonWidth()));
    } else if (Value == gkDropDown) {
        SetButtonWidth(GetSystemMetrics(SM_CXVSCROLL));
        // Comes after SetButtonWidth, which removes this flag.
        FButton->SetControlStyle(FButton->ControlStyle() + TControlStyle{csFixedWidth});
    }
}

void TCustomComboEdit::RecreateGlyph()
{
    switch (FGlyphKind) {
    case gkDefault: {
        bool freeAfterUse = false;
        TBitmap *bitmap = DefaultGlyphBitmap(freeAfterUse);
        FButton->SetGlyph(bitmap);
        // DefaultGlyphBitmap decides about ownership: if it sets the flag, the bitmap is deleted
        // right after use, so the button must hold its own copy by then. The same goes for the
        // local bitmap of the ellipsis below.
        if (freeAfterUse)
            delete bitmap;
        FButton->SetNumGlyphs(FDefaultNumGlyphs);
        break;
    }
    case gkDropDown:
        FButton->SetGlyph(ComboArrowGlyph());
        FButton->SetNumGlyphs(1);
        break;
    case gkEllipsis: {
        // Three 2 x 2 dots, spread by the room the button gives them.
        const Integer width = std::max(1, ButtonWidth() - 6);
        TBitmap dots(width, 4);
        TCanvas *c = dots.Canvas();
        c->Brush().SetColor(clWhite);
        c->FillRect(Rect(0, 0, width, 4));
        // A button 21 wide gives a bitmap of 15, a gap of 3 (9 / 2 = 4, cut to 3) and x0 = 1, so
        // the dots start at 1, 6 and 11.
        const Integer gap = std::clamp((width - 6) / 2, 1, 3);
        const Integer x0 = (width - 6 - 2 * gap) / 2;
        c->Brush().SetColor(clBlack);
        for (Integer x : {x0, x0 + gap + 2, x0 + 2 * gap + 4})
            c->FillRect(Rect(x, 1, x + 2, 3));
        FButton->SetGlyph(&dots);
        FButton->SetNumGlyphs(1);
        break;
    }
    case gkCustom:
        break;
    }
}

// For derived edits to override. The base has no default glyph, and null with FreeAfterUse false
// leaves nothing to delete.
TBitmap *TCustomComboEdit::DefaultGlyphBitmap(bool &FreeAfterUse)
{
    FreeAfterUse = false;
    return nullptr;
}

// The base edit is read-only if either the caller wants it or direct input is off. FReadOnlyFlag
// remembers the caller's wish, so that SetDirectInput can work out the state again.
void TCustomComboEdit::SetReadOnly(bool Value)
{
    FReadOnlyFlag = Value;
    TCustomMaskEdit::SetReadOnly(Value || !FDirectInput);
}

void TCustomComboEdit::SetDirectInput(bool Value)
{
    TCustomMaskEdit::SetReadOnly(!Value || FReadOnlyFlag);
    FDirectInput = Value;
}

// The event comes first, then the popup, if there is one, is toggled. Closing it with the button
// accepts its value.
void TCustomComboEdit::ButtonClick()
{
    if (OnButtonClick)
        OnButtonClick(this);
    if (FPopup) {
        if (FPopupOpen)
            ClosePopup(FPopup, true);
        else
            OpenPopup(true);
    }
}

void TCustomComboEdit::HandleButtonClick()
{
    if (!GetReadOnly() || FButtonAlwaysEnabled)
        ButtonClick();
}

// Does nothing without a popup, for a read-only edit or when the popup is already open.
void TCustomComboEdit::OpenPopup(bool LockText)
{
    if (!FPopup || GetReadOnly() || FPopupOpen)
        return;
    const TPoint origin = FParent ? FParent->ClientToScreen({FLeft, FTop}) : TPoint{FLeft, FTop};
    const TPoint at = PopupOrigin(origin, {FWidth, FHeight}, {FPopup->Width(), FPopup->Height()}, FPopupAlign,
                                  ScreenWorkAreaOf(this));
    const QString text = Text();
    // The popup gets its value before it is shown; an empty text is passed as null, not as an
    // empty string.
    SetPopupWindowValue(text.isEmpty() ? VarNull() : Variant(text));
    if (CanFocus())
        SetFocus();
    ShowPopupAt(at);
    // Set only once the popup is shown, so that focus changes on the way here find ClosePopup
    // doing nothing.
    FPopupOpen = true;
    if (LockText) {
        // Calls the base class directly to lock the text for a while without touching
        // FReadOnlyFlag, from which ClosePopup restores the real state.
        TCustomMaskEdit::SetReadOnly(true);
        SetCaretVisible(false);
    }
}

// Takes the popup's value, hides it, gives the focus and the typing back to the edit and, if
// accepted, applies the value. A second call after that returns at once.
void TCustomComboEdit::ClosePopup(TObject *, bool Accept)
{
    if (!FPopup || !FPopupOpen)
        return;
    // Clears FPopupOpen on every way out, an exception included. Until then the flag stays set,
    // unless ApplyPopupValue renews it.
    struct Closed
    {
        bool &Visible;
        ~Closed() { Visible = false; }
    } closed{FPopupOpen};
    // A control that still holds the mouse is told to let go before its window disappears.
    if (HWND capture = GetCapture())
        if (TWinControl *holder = FindControl(capture))
            holder->Perform(WM_CANCELMODE);
    // The value is read while the popup is still showing.
    Variant value = GetPopupWindowValue();
    HidePopupWindow();
    try {
        if (CanFocus())
            SetFocus();
    } catch (const std::exception &) {
        // The focus stays where it went; closing goes on.
    }
    if (Focused()) {
        SetCaretWidth(Font()->Style().Contains(fsBold) ? 2 : 1);
        SetCaretVisible(true);
    }
    // Works out the read-only state from both flags again and so undoes the lock set by OpenPopup.
    SetDirectInput(FDirectInput);
    Invalidate();
    // ConfirmPopupValue gets the value by reference and may alter or refuse it. EditCanModify is
    // asked only for a value that passed.
    if (Accept && ConfirmPopupValue(value) && EditCanModify()) {
        ApplyPopupValue(value);
        if (Focused())
            SelectAll();
    }
}

// A TPopupWindow shows itself by its own Show; another control used as the popup is handled by the
// general function.
void TCustomComboEdit::ShowPopupAt(TPoint Origin)
{
    if (TPopupWindow *popup = PopupWindow())
        popup->Show(Origin);
    else if (FPopup)
        ShowPopupWindow(FPopup, Origin);
}

void TCustomComboEdit::HidePopupWindow()
{
    // The leading :: picks the free function, which the member of the same name would otherwise
    // hide.
    if (FPopup)
        ::HidePopupWindow(FPopup);
}

bool TCustomComboEdit::ConfirmPopupValue(Variant &)
{
    return true;
}

void TCustomComboEdit::ApplyPopupValue(const Variant &Value)
{
    const QString text = VarToStr(Value);
    // Choosing the value already shown neither marks the edit as modified nor reports a change.
    if (Text() == text)
        return;
    SetText(text);
    SetModified(true);
    // ClosePopup still has the flag set at this point. It is brought into line with what is
    // visible, so that handlers of the change see the popup as closed.
    FPopupOpen = FPopup && FPopup->Visible();
    InheritedChange();
}

// Only a TPopupWindow exchanges values. For another kind of popup nothing is passed in and
// GetPopupWindowValue answers an empty string, unless a derived edit overrides both.
void TCustomComboEdit::SetPopupWindowValue(const Variant &Value)
{
    if (TPopupWindow *popup = PopupWindow())
        popup->SetValue(Value);
}

Variant TCustomComboEdit::GetPopupWindowValue()
{
    if (TPopupWindow *popup = PopupWindow())
        return popup->GetValue();
    return Variant(QString());
}

// ---- Painting another text in place of the edit's ----

void GetTextMargins(TCustomEdit *Editor, TPoint &Margins)
{
    // The edit keeps no margins of its own inside its client area.
    const Integer inset = Editor->BorderStyle() == bsNone ? 0 : Editor->Ctl3D() ? 1 : 2;
    Margins.X = inset;
    Margins.Y = inset;
}

// Draws PaintText with the edit's font and colours in place of its own text. The result is false
// when nothing was drawn and the standard painting should do it.
bool PaintEditText(TCustomComboEdit *Editor, const QString &PaintText, TAlignment PaintAlignment, bool PreferStandard,
                   TCanvas *PaintCanvas)
{
    if (PreferStandard && !Editor->ControlState().Contains(csPaintCopy))
        return false;
    TCanvas *c = PaintCanvas;
    c->Font().Assign(*Editor->Font());
    // Disabled text turns grey, except on a background of that same colour, where it could not be
    // read.
    if (!Editor->Enabled() && Editor->Color() != clGrayText)
        c->Font().SetColor(clGrayText);
    TRect r = Editor->ClientRect();
    c->Brush().SetColor(Editor->Color());
    c->Brush().SetStyle(bsSolid);
    c->FillRect(r);
    TPoint margins;
    GetTextMargins(Editor, margins);
    Integer left = margins.X;
    // While the popup is open the text stays at the left margin whatever the alignment.
    if (!Editor->PopupOpen()) {
        const Integer textWidth = c->TextWidth(PaintText) + (Editor->ButtonWidth() > 0 ? 1 : 0);
        // With a client width of 117, a button of 21, a text width of 41 and a margin of 1, right
        // alignment starts at 117 - 21 - 41 - 1 - 2 = 52 and centring at 55 / 2 = 27.
        if (PaintAlignment == taRightJustify)
            left = Editor->ClientWidth() - Editor->ButtonWidth() - textWidth - margins.X - 2;
        else if (PaintAlignment == taCenter)
            left = (Editor->ClientWidth() - Editor->ButtonWidth() - textWidth) / 2;
    }
    c->TextRect(r, left, margins.Y, PaintText);
    return true;
}
