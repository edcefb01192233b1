// Labels with a shadow and the library's speed button: the windowless controls the windows and the
// speed bar are built from.
#pragma once

#include "controls/ExCtrlsButton.h"
#include "controls/ExCtrlsGlyph.h"
#include "controls/ExCtrlsLabelGeometry.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"

#include <memory>

// Declares two controls that draw on their parent instead of owning a window: a speed button and a
// shadowed label. The button keeps its press, group and repeat state in FCore and its image strip
// in FGlyph, so many accessors just forward there, while FCore reaches back to the control through
// its hooks. Mouse handling in the core needs a fresh Context of enabled state, size and menu
// facts at each event, because the core stores none of them. The label keeps its look in plain
// fields and lets derived classes replace the text and the colour through virtual getters.
class TPopupMenu;

// ---- TExSpeedButton ----

class TExSpeedButton : public TGraphicControl
{
public:
    explicit TExSpeedButton(TComponent *AOwner);
    ~TExSpeedButton() override;

    TAlignment Alignment() const;
    void SetAlignment(TAlignment Value);
    bool AllowAllUp() const { return FCore.AllowAllUp(); }
    void SetAllowAllUp(bool Value) { FCore.SetAllowAllUp(Value); }
    bool AllowTimer() const { return FCore.AllowTimer(); }
    // Passing false stops a repeat that is already running; passing true starts nothing until the
    // next mouse press.
    void SetAllowTimer(bool Value) { FCore.SetAllowTimer(Value); }
    Integer GroupIndex() const { return FCore.GroupIndex(); }
    void SetGroupIndex(Integer Value) { FCore.SetGroupIndex(Value); }
    bool Down() const { return FCore.Down(); }
    // A request, not a plain store: with GroupIndex 0 the value true is turned into false, and a
    // down button refuses false unless AllowAllUp is set. Set GroupIndex first, and read Down()
    // back when the outcome matters.
    void SetDown(bool Value) { FCore.SetDown(Value); }
    TPopupMenu *DropDownMenu() const { return FDropDownMenu; }
    void SetDropDownMenu(TPopupMenu *Value);
    TExDropDownMenuPos MenuPosition() const { return FMenuPosition; }
    void SetMenuPosition(TExDropDownMenuPos Value) { FMenuPosition = Value; }
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    TBitmap *Glyph() { return FGlyph->Glyph(); }
    void SetGlyph(const TBitmap *Value);
    bool GrayedInactive() const { return FGrayedInactive; }
    void SetGrayedInactive(bool Value);
    Word InitPause() const { return FCore.InitPause(); }
    // The delay before the first repeated click; RepeatInterval spaces the later ones. With the
    // core's defaults the timer is armed with 500 and then with 100 on each tick.
    void SetInitPause(Word Value) { FCore.SetInitPause(Value); }
    Word RepeatInterval() const { return FCore.RepeatInterval(); }
    void SetRepeatInterval(Word Value) { FCore.SetRepeatInterval(Value); }
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    Integer Margin() const { return FMargin; }
    void SetMargin(Integer Value);
    bool MarkDropDown() const { return FMarkDropDown; }
    void SetMarkDropDown(bool Value);
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    Integer NumGlyphs() const { return FGlyph->NumGlyphs(); }
    void SetNumGlyphs(Integer Value);
    Integer Spacing() const { return FSpacing; }
    void SetSpacing(Integer Value);
    TButtonStyle Style() const { return FStyle; }
    void SetStyle(TButtonStyle Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool WordWrap() const { return FGlyph->WordWrap(); }
    void SetWordWrap(bool Value);

    // What the button shows now, and whether the mouse is over it (the flat look).
    TButtonState State() const { return FCore.State(); }
    bool MouseInControl() const { return FCore.MouseInControl(); }

    // A press made by program.
    void ButtonClick();
    bool CheckMenuDropDown(TPoint Pos, bool Manual);
    void Click() override;

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void Loaded() override;
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Dispatch(TMessage &Message) override;
    void Paint() override;
    // The state comes in as a parameter because it can differ from State(): for a flat button
    // without the mouse, ResolvePaint can give bsInactive while the core still holds bsUp.
    virtual void PaintGlyph(TCanvas *ACanvas, const TRect &ARect, bool DrawMark, TButtonState PaintState);
    // Flat buttons show their raised frame while the mouse is over them, and always while they are designed.
    virtual bool AlwaysRaised() const { return ComponentState().Contains(csDesigning); }
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    virtual void MouseEnter();
    virtual void MouseLeave();
    void UpdateTracking();
    TExButtonGlyph *ButtonGlyph() { return FGlyph.get(); }
    // Returned by value as a snapshot, so a later change of size, menu or enabled state does not
    // reach a Context already handed out.
    TSpeedButtonCore::Context CoreContext() const;

private:
    // The core's hooks start empty and the core silently skips empty ones, so until they are
    // assigned its state changes without a repaint, click or timer.
    void BindCore();
    // The core raises its matching hook after updating its own fields, since each receiver reads
    // the down flag and AllowAllUp directly from the sender.
    void BroadcastGroup();
    void PrebuildGlyph();
    void RepeatTimerExpired();
    void OpenHelpForParentForm();

    TSpeedButtonCore FCore;
    TButtonStyle FStyle = bsAutoDetect;
    // Glyph(), NumGlyphs() and WordWrap() dereference this without a check, so it has to exist
    // before any of them is called.
    std::unique_ptr<TExButtonGlyph> FGlyph;
    std::unique_ptr<TBitmap> FDrawImage;
    bool FFlat = false;
    TButtonLayout FLayout = blGlyphTop;
    Integer FSpacing = 1;
    // In CalcButtonLayout a margin of -1 is no distance but a request to work the margin out,
    // which centres glyph and caption as one block when the spacing is fixed. Zero is a real
    // margin, flush with the edge.
    Integer FMargin = -1;
    TModalResult FModalResult = 0;
    bool FTransparent = false;
    bool FMarkDropDown = true;
    // A plain pointer, unlike the glyph and timer members: it does not become null by itself when
    // the menu is destroyed.
    TPopupMenu *FDropDownMenu = nullptr;
    TExDropDownMenuPos FMenuPosition = dmpBottom;
    bool FGrayedInactive = true;
    std::unique_ptr<TTimer> FRepeatTimer;
};

// ---- TExLabel ----

// Draws text twice: a copy in shadowColor moved towards the corner, then the text itself. Returns the
// height of the text plus the shadow size (0 when nothing was measured); rect becomes the union.
Integer DrawShadowText(TCanvas *DC, const QString &Text, TRect &Rect, Cardinal Format, Byte ShadowSize,
                       TColor ShadowColor, TShadowPosition ShadowPos);

class TExCustomLabel : public TGraphicControl
{
public:
    explicit TExCustomLabel(TComponent *AOwner);

    TWinControl *FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl *Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    Byte ShadowSize() const { return FShadowSize; }
    void SetShadowSize(Byte Value);
    TShadowPosition ShadowPos() const { return FShadowPos; }
    void SetShadowPos(TShadowPosition Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    bool ShowFocus() const { return FShowFocus; }
    void SetShowFocus(bool Value);
    // Has no field of its own: the answer is the absence of csOpaque in the control style, so code
    // that edits ControlStyle changes this property too.
    bool Transparent() const { return !ControlStyle().Contains(csOpaque); }
    void SetTransparent(bool Value);
    bool MouseInControl() const { return FMouseInControl; }

    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Dispatch(TMessage &Message) override;
    void Paint() override;
    virtual TColor LabelTextColor() const { return Font()->Color(); }
    virtual QString GetLabelText() const { return Caption(); }
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    virtual void MouseEnter();
    virtual void MouseLeave();
    void AdjustBounds();
    // Rect is passed by reference and may come back changed; hand in a copy if the original
    // rectangle is still needed.
    void DoDrawText(TCanvas *ACanvas, TRect &Rect, Cardinal Flags);
    void UpdateTracking();

private:
    TWinControl *FFocusControl = nullptr;
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    TTextLayout FLayout = tlTop;
    TColor FShadowColor = clBtnHighlight;
    // Being a Byte, the size is limited to 0 to 255 and cannot be negative; the direction of the
    // shadow is held separately in FShadowPos.
    Byte FShadowSize = 1;
    TShadowPosition FShadowPos = spLeftTop;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    bool FShowFocus = false;
    bool FFocused = false;
    bool FMouseInControl = false;
    bool FDragging = false;
    // Nothing sets the margins; they stay in the arithmetic so that it reads as the label measures.
    Integer FLeftMargin = 0;
    Integer FRightMargin = 0;
};

// Adds no behaviour; it inherits the constructor and gives the custom label a concrete class,
// leaving the base free for labels that override its virtual methods.
class TExLabel : public TExCustomLabel
{
public:
    using TExCustomLabel::TExCustomLabel;
};
