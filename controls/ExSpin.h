// The spin edit: a number edit stepped by a fixed increment with the arrow keys or a small button at its
// right edge, either the diagonal spin button (upper-left half up, lower-right half down, repeating while
// held) or an up-down control.
#pragma once

#include "controls/ExSpinRules.h"
#include "platform/controls/Controls.h"
#include "platform/controls/StdCtrls.h"

#include <memory>

class TBitmap;
class TExUpDown;
class TPressRepeat;

// The program's own arrow images of the spin button, loaded once per call site.
void LoadSpinGlyph(TBitmap *Bitmap, TSpinHalf Half);

class TExSpinButton : public TGraphicControl
{
public:
    explicit TExSpinButton(TComponent *AOwner);
    ~TExSpinButton() override;

    TBitmap *UpGlyph() { return FUpGlyph.get(); }
    TBitmap *DownGlyph() { return FDownGlyph.get(); }
    // Null puts the program's default arrow back.
    void SetUpGlyph(const TBitmap *Value);
    void SetDownGlyph(const TBitmap *Value);
    TWinControl *FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl *Value);
    TSpinHalf PressedHalf() const { return FPressedHalf; }
    // The half shown pressed; the button repaints when it changes.
    void SetPressedHalf(TSpinHalf Value);
    bool TrackingPress() const { return FTrackingPress; }

    TNotifyEvent OnTopClick;
    TNotifyEvent OnBottomClick;

protected:
    void Notification(TComponent *AComponent, TOperation Operation) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    void GlyphChanged();
    void RebuildImages();
    void DrawImage(TBitmap *Image, TSpinHalf Pressed);
    void FireHalf(TSpinHalf Half);
    void StopTracking();

    TSpinHalf FPressedHalf = shNone;
    std::unique_ptr<TBitmap> FUpGlyph;
    std::unique_ptr<TBitmap> FDownGlyph;
    bool FTrackingPress = false;
    bool FImagesStale = true;
    std::unique_ptr<TBitmap> FUpperPressedImage;
    std::unique_ptr<TBitmap> FLowerPressedImage;
    std::unique_ptr<TPressRepeat> FRepeatTimer;
    std::unique_ptr<TBitmap> FRestingImage;
    TSpinHalf FGrabbedHalf = shNone;
    TWinControl *FFocusControl = nullptr;
};

enum TSpinButtonKind { bkStandard, bkDiagonal };

class TExSpinEdit : public TCustomEdit
{
public:
    explicit TExSpinEdit(TComponent *AOwner);
    ~TExSpinEdit() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    Extended MinValue() const { return FMinValue; }
    void SetMinValue(Extended Value) { FMinValue = Value; }
    Extended MaxValue() const { return FMaxValue; }
    void SetMaxValue(Extended Value) { FMaxValue = Value; }
    Extended Increment() const { return FIncrement; }
    void SetIncrement(Extended Value) { FIncrement = Value; }
    Byte Decimal() const { return FDecimal; }
    void SetDecimal(Byte Value);
    bool EditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
    TValueType ValueType() const { return FValueType; }
    void SetValueType(TValueType Value);
    bool ArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool Value);
    TSpinButtonKind ButtonKind() const { return FButtonKind; }
    void SetButtonKind(TSpinButtonKind Value);

    // The text as a number (MinValue when it is none; not clamped). Writing clamps and rewrites the text.
    Extended Value() const;
    void SetValue(Extended NewValue);
    Integer GetIntValue() const;

    virtual bool AcceptsKey(QChar Key) const;
    virtual void StepUp();
    virtual void StepDown();

    // The windowed button parts, for layout checks; null for the kind not in use.
    TExSpinButton *Button() const { return FButton; }
    TExUpDown *UpDown() const { return FUpDown; }

    TNotifyEvent OnTopClick;
    TNotifyEvent OnBottomClick;

protected:
    void CreateParams(TCreateParams &Params) override;
    void CreateWnd() override;
    void UpdateWidget() override;
    void Dispatch(TMessage &Message) override;
    void KeyDown(Word &Key, TShiftState Shift) override;
    void KeyPress(QChar &Key) override;
    void Change() override;
    void CMEnter(TMessage &Message) override;
    void CMExit(TMessage &Message) override;
    void Resize() override;
    void EnabledChanged() override;

private:
    void Step(Extended Delta, const TNotifyEvent &After);
    void RecreateButton();
    void FreeButton();
    void ResizeButton();
    Integer ButtonWidth() const;
    Integer MinHeight() const;

    TAlignment FAlignment = taLeftJustify;
    Extended FMinValue = 0;
    Extended FMaxValue = 0;
    Extended FIncrement = 1.0;
    Byte FDecimal = 2;
    bool FChanging = false;
    bool FEditorEnabled = true;
    TValueType FValueType = vtInteger;
    TExSpinButton *FButton = nullptr;
    TWinControl *FButtonHolder = nullptr;
    bool FArrowKeys = true;
    TSpinButtonKind FButtonKind = bkDiagonal;
    TExUpDown *FUpDown = nullptr;
    bool FResizing = false;
};
