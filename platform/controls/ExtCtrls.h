// Further standard controls: timer, panel, bevel, image, shape, paint box and radio group.
#pragma once

#include "platform/controls/StdCtrls.h"

#include <memory>

// Declares the non-text standard controls as thin state holders: readers return a private field as
// it stands, and of the setters only SetFullRepaint is a bare store. The panel, bevel, image,
// shape and paint box each override Paint, while the timer is a plain component and the radio
// group has no Paint of its own. Objects handed out by pointer, such as the picture, pen, brush
// and item list, stay owned by their control. TPanel and TRadioGroup add nothing but a constructor
// to their custom base classes.
class TPicture;

// A repeating timer on the timer service: Interval 0 or Enabled False stops it; every change restarts it.
class TTimer : public TComponent
{
public:
    explicit TTimer(TComponent *AOwner);
    ~TTimer() override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    Cardinal Interval() const { return FInterval; }
    void SetInterval(Cardinal Value);
    TNotifyEvent OnTimer;
    // Whether a timer is running now.
    bool Running() const { return FTimerId != 0; }

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    bool FEnabled = true;
    Cardinal FInterval = 1000;
    // The value 0 stands for "no timer running" and is what Running() tests, so a live timer must
    // have a nonzero id.
    int FTimerId = 0;
    // Guards against a handler that frees the timer: the callback checks it is still alive.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The values are taken from the TBevelCut constants, so a cast between the two enums keeps the
// bevel meant.
enum TPanelBevel { pbNone = bvNone, pbLowered = bvLowered, pbRaised = bvRaised, pbSpace = bvSpace };
using TBevelWidth = Integer;

class TCustomPanel : public TCustomControl
{
public:
    explicit TCustomPanel(TComponent *AOwner);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    TBevelWidth BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(TBevelWidth Value);
    Integer BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(Integer Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool FullRepaint() const { return FFullRepaint; }
    // Stores the flag only; nothing is repainted or laid out by the change.
    void SetFullRepaint(bool Value) { FFullRepaint = Value; }

protected:
    void AdjustClientRect(TRect &Rect) override;
    void Paint() override;
    void Dispatch(TMessage &Message) override;
    void CreateParams(TCreateParams &Params) override;

private:
    TAlignment FAlignment = taCenter;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    TBevelWidth FBevelWidth = 1;
    Integer FBorderWidth = 0;
    TBorderStyle FBorderStyle = bsNone;
    bool FFullRepaint = true;
};

class TPanel : public TCustomPanel
{
public:
    explicit TPanel(TComponent *AOwner) : TCustomPanel(AOwner) {}
};

// These enums are unscoped and share the bs prefix with the border styles, such as bsNone used by
// the panel above. A new name must differ from all of those in the same scope.
enum TBevelStyle { bsLowered, bsRaised };
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };

class TBevel : public TGraphicControl
{
public:
    explicit TBevel(TComponent *AOwner);
    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape Value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle Value);

protected:
    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

class TImage : public TGraphicControl
{
public:
    explicit TImage(TComponent *AOwner);
    // TPicture is only forward-declared here, so the destructor has to be defined where the class
    // is complete; a destructor generated in this header could not delete the unique_ptr's object.
    ~TImage() override;
    // The image keeps ownership: the pointer must not be deleted by the caller and ends with the
    // control.
    TPicture *Picture() const { return FPicture.get(); }
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

protected:
    void Paint() override;

private:
    void PictureChanged();
    TRect DestRect() const;
    std::unique_ptr<TPicture> FPicture;
    bool FAutoSize = false;
    bool FCenter = false;
    bool FStretch = false;
    bool FTransparent = false;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public TGraphicControl
{
public:
    explicit TShape(TComponent *AOwner);
    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType Value);
    // Points into the shape itself, so it is never null but must not outlive the control.
    TPen *Pen() { return &FPen; }
    TBrush *Brush() { return &FShapeBrush; }

protected:
    void Paint() override;

private:
    TShapeType FShape = stRectangle;
    TPen FPen;
    TBrush FShapeBrush;
};

class TPaintBox : public TGraphicControl
{
public:
    explicit TPaintBox(TComponent *AOwner);
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};

class TCustomRadioGroup : public TCustomGroupBox
{
public:
    explicit TCustomRadioGroup(TComponent *AOwner);
    ~TCustomRadioGroup() override;
    TStrings *Items() const { return FItems.get(); }
    Integer ItemIndex() const { return FItemIndex; }
    void SetItemIndex(Integer Value);
    Integer Columns() const { return FColumns; }
    void SetColumns(Integer Value);
    // The radio button of an item (for tests and focus).
    TRadioButton *Buttons(Integer Index) const { return FButtons.at(size_t(Index)); }

protected:
    void Loaded() override;
    void Dispatch(TMessage &Message) override;

private:
    void ItemsChanged();
    void ArrangeButtons();
    void ButtonClick(TObject *Sender);
    std::unique_ptr<TStringList> FItems;
    // Plain pointers, so clearing the vector does not delete the buttons. Buttons() reads it with
    // at(): an index past the end throws std::out_of_range, and so does -1, which becomes a huge
    // size_t.
    std::vector<TRadioButton *> FButtons;
    // Items count from 0, so -1 means that none is chosen.
    Integer FItemIndex = -1;
    Integer FColumns = 1;
    bool FUpdating = false;
};

class TRadioGroup : public TCustomRadioGroup
{
public:
    explicit TRadioGroup(TComponent *AOwner) : TCustomRadioGroup(AOwner) {}
};
