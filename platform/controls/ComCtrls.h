// Common controls the program uses: the progress bar over Qt's progress bar.
#pragma once

#include "platform/controls/Controls.h"

enum TProgressBarOrientation { pbHorizontal, pbVertical };

// A bar filling from Min to Max as far as Position; the position always lies within the range.
class TProgressBar : public TWinControl
{
public:
    explicit TProgressBar(TComponent *AOwner);
    Integer Min() const { return FMin; }
    void SetMin(Integer Value);
    Integer Max() const { return FMax; }
    void SetMax(Integer Value);
    Integer Position() const { return FPosition; }
    void SetPosition(Integer Value);
    Integer Step() const { return FStep; }
    void SetStep(Integer Value) { FStep = Value; }
    // Moves the position by Step (StepIt) or by Delta (StepBy).
    void StepIt() { StepBy(FStep); }
    void StepBy(Integer Delta) { SetPosition(FPosition + Delta); }
    TProgressBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TProgressBarOrientation Value);
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool Value) { FSmooth = Value; }

protected:
    QWidget *CreateWidget(QWidget *ParentWidget, const TCreateParams &Params) override;
    void UpdateWidget() override;

private:
    Integer FMin = 0;
    Integer FMax = 100;
    Integer FPosition = 0;
    Integer FStep = 10;
    TProgressBarOrientation FOrientation = pbHorizontal;
    bool FSmooth = false;
};

class TImageList;
class TToolBar;

// ---- tool bar ----

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

// A button of a tool bar: an image of the bar's image list (or its caption when it has none), flat until the
// mouse is over it; check buttons stay down, and grouped ones let only one of their run of neighbours be down.
// Separators and dividers are gaps (a divider with an etched line).
class TToolButton : public TGraphicControl
{
public:
    explicit TToolButton(TComponent *AOwner);

    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle Value);
    Integer ImageIndex() const { return FImageIndex; }
    void SetImageIndex(Integer Value);
    bool Down() const { return FDown; }
    // A grouped button going down raises the others of its group.
    void SetDown(bool Value);
    bool Grouped() const { return FGrouped; }
    void SetGrouped(bool Value) { FGrouped = Value; }
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    // Drawn instead of (or, without an image, as) the face.
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    TToolBar *ToolBar() const;
    bool MouseInside() const { return FMouseInside; }

    void Click() override;
    void SetParent(TWinControl *AParent) override;
    void SetEnabled(bool Value) override;

protected:
    void Paint() override;
    void WndProc(TMessage &Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    // The buttons of this button's group: the run of grouped check buttons around it.
    std::vector<TToolButton *> GroupMembers() const;

    TToolButtonStyle FStyle = tbsButton;
    Integer FImageIndex = -1;
    bool FDown = false;
    bool FGrouped = false;
    bool FAllowAllUp = false;
    bool FShowCaption = false;
    bool FPressed = false;
    bool FMouseInside = false;
};

// A row of tool buttons (and other controls) laid out from the left in the order they were put on the bar.
class TToolBar : public TCustomControl
{
public:
    explicit TToolBar(TComponent *AOwner);

    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    Integer BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(Integer Value);
    Integer ButtonWidth() const { return FButtonWidth; }
    Integer ButtonHeight() const { return FButtonHeight; }
    void SetButtonSize(Integer AWidth, Integer AHeight);
    Integer Indent() const { return FIndent; }
    void SetIndent(Integer Value);

    // Places the controls one after another; called whenever one is added, sized, shown or hidden.
    void ArrangeButtons();

protected:
    void Paint() override;
    void AlignControls(TControl *AControl, TRect &Rect) override;
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    TImageList *FImages = nullptr;
    bool FFlat = false;
    bool FAutoSize = false;
    Integer FBorderWidth = 0;
    Integer FButtonWidth = 23;
    Integer FButtonHeight = 22;
    Integer FIndent = 0;
    bool FArranging = false;
};

// ---- status bar ----

class TStatusBar;

class TStatusPanel
{
public:
    explicit TStatusPanel(TStatusBar *Bar) : FBar(Bar) {}
    const QString &Text() const { return FText; }
    void SetText(const QString &Value);
    Integer Width() const { return FWidth; }
    void SetWidth(Integer Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

private:
    TStatusBar *FBar;
    QString FText;
    Integer FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
};

// A bar at the window's bottom with sunken panels of text side by side; the last panel reaches the right edge.
class TStatusBar : public TCustomControl
{
public:
    explicit TStatusBar(TComponent *AOwner);
    ~TStatusBar() override;

    Integer PanelCount() const { return Integer(FPanels.size()); }
    TStatusPanel *Panels(Integer Index) const;
    TStatusPanel *AddPanel();
    // Without panels the bar shows one text over its whole width.
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    const QString &SimpleText() const { return FSimpleText; }
    void SetSimpleText(const QString &Value);
    // The rectangle of a panel in client co-ordinates.
    TRect PanelRect(Integer Index) const;

protected:
    void Paint() override;

private:
    std::vector<std::unique_ptr<TStatusPanel>> FPanels;
    bool FSimplePanel = false;
    QString FSimpleText;
};
