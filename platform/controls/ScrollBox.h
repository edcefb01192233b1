// A window whose children may reach beyond its client area: scroll bars appear when they do, and scrolling
// moves the children (TScrollingWinControl, TScrollBox).
#pragma once

#include "platform/controls/Controls.h"

class TScrollingWinControl;

// One axis of a scrolling window: how far its children reach (Range) and how far they are scrolled.
class TControlScrollBar
{
public:
    TControlScrollBar(TScrollingWinControl *AControl, Integer ABar) : FControl(AControl), FBar(ABar) {}
    Integer Position() const { return FPosition; }
    void SetPosition(Integer Value);
    Integer Range() const { return FRange; }
    // A fixed range (only used without AutoScroll).
    void SetRange(Integer Value);
    Integer Increment() const { return FIncrement; }
    void SetIncrement(Integer Value) { FIncrement = Value; }
    bool IsScrollBarVisible() const;

private:
    friend class TScrollingWinControl;
    // What the client area shows of the range along this axis.
    Integer ClientExtent() const;
    Integer MaxPosition() const { return std::max(0, FRange - ClientExtent()); }
    void Scroll(Word Code, Integer ThumbPos);

    TScrollingWinControl *FControl;
    Integer FBar;
    Integer FPosition = 0;
    Integer FRange = 0;
    Integer FIncrement = 8;
};

class TScrollingWinControl : public TWinControl
{
public:
    explicit TScrollingWinControl(TComponent *AOwner);

    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool Value);
    TControlScrollBar *HorzScrollBar() { return &FHorzScrollBar; }
    TControlScrollBar *VertScrollBar() { return &FVertScrollBar; }
    // Scrolls so that the control (a child or deeper) lies inside the client area.
    void ScrollInView(TControl *AControl);
    // Moves every child by (DeltaX, DeltaY) pixels.
    void ScrollBy(Integer DeltaX, Integer DeltaY);

protected:
    void CreateParams(TCreateParams &Params) override;
    void Dispatch(TMessage &Message) override;
    void AlignControls(TControl *AControl, TRect &Rect) override;
    void CMFocusChanged(TMessage &Message) override;
    // The ranges follow the children, then the bars follow the ranges.
    void UpdateScrollBars();

private:
    friend class TControlScrollBar;
    void CalcAutoRange();
    void ApplyScrollBar(TControlScrollBar &Bar);

    bool FAutoScroll = true;
    bool FUpdatingScrollBars = false;
    TControlScrollBar FHorzScrollBar{this, SB_HORZ};
    TControlScrollBar FVertScrollBar{this, SB_VERT};
};

class TScrollBox : public TScrollingWinControl
{
public:
    explicit TScrollBox(TComponent *AOwner);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);

protected:
    void CreateParams(TCreateParams &Params) override;

private:
    TBorderStyle FBorderStyle = bsSingle;
};
