// The frame that bands, printables and the page draw around themselves.
#pragma once

#include "platform/classes/Classes.h"
#include "platform/graphics/Canvas.h"

class TControl;

class TRepFrame : public TPersistent
{
public:
    explicit TRepFrame(TControl *Owner = nullptr) : FOwner(Owner) {}

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool DrawTop() const { return FDrawTop; }
    void SetDrawTop(bool Value);
    bool DrawBottom() const { return FDrawBottom; }
    void SetDrawBottom(bool Value);
    bool DrawLeft() const { return FDrawLeft; }
    void SetDrawLeft(bool Value);
    bool DrawRight() const { return FDrawRight; }
    void SetDrawRight(bool Value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    // Points (1/72 inch); -1 always draws one device pixel.
    Integer Width() const { return FWidth; }
    void SetWidth(Integer Value);
    TControl *Owner() const { return FOwner; }
    void SetOwner(TControl *Value) { FOwner = Value; }

    bool AnyFrame() const { return FDrawTop || FDrawBottom || FDrawLeft || FDrawRight; }
    void SetPen(TPen &Pen) const;
    // The factors are device pixels per native unit; the lines lie inside Rect.
    void PaintFrame(TCanvas *Canvas, const TRect &Rect, Extended XFactor, Extended YFactor) const;

    void Assign(TPersistent *Source) override;

private:
    void Changed();

    TColor FColor = clBlack;
    bool FDrawBottom = false;
    bool FDrawLeft = false;
    TControl *FOwner;
    TPenStyle FStyle = psSolid;
    bool FDrawRight = false;
    bool FDrawTop = false;
    Integer FWidth = 1;
};
